#include "app/OrderPlans.h"

namespace {
IOrderPlans *g_orderPlans = nullptr;
}

IOrderPlans *OrderPlans() { return g_orderPlans; }
void setOrderPlans(IOrderPlans *plans) { g_orderPlans = plans; }
