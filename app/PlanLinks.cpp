#include "app/PlanLinks.h"

namespace {
IOrderPlans *g_orderPlans = nullptr;
IGreetingSender *g_greetingSender = nullptr;
}  // namespace

IOrderPlans *OrderPlans() { return g_orderPlans; }
void setOrderPlans(IOrderPlans *plans) { g_orderPlans = plans; }
IGreetingSender *GreetingSender() { return g_greetingSender; }
void setGreetingSender(IGreetingSender *sender) { g_greetingSender = sender; }
