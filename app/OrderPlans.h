#pragma once
// What the follow-up plans do when an order is saved for the first time and before one is
// deleted, published for the order window, which never includes the plans' headers. The
// main window installs it; while none is installed orders are saved and deleted as always.
class QDate;

class IOrderPlans {
public:
    virtual ~IOrderPlans() = default;
    // The order was just written for the first time.
    virtual void orderCreated(int orderId, int contactId, const QDate &orderDate) = 0;
    // The user confirmed deleting the order; called before it is deleted.
    virtual void orderDeleting(int orderId) = 0;
};

IOrderPlans *OrderPlans();
void setOrderPlans(IOrderPlans *plans);
