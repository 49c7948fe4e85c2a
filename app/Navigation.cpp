#include "app/Navigation.h"

namespace {
INavigation *g_navigation = nullptr;
}

INavigation *Navigation() { return g_navigation; }

void setNavigation(INavigation *nav) { g_navigation = nav; }
