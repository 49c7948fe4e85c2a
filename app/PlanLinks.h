#pragma once
// What the follow-up plans and greetings offer the windows of other features, which never
// include their headers: what happens when an order is saved for the first time and before
// one is deleted, and sending a greeting. The main window installs them; while none is
// installed orders are saved and deleted as always and no greeting is offered.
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

class IGreetingSender {
public:
    virtual ~IGreetingSender() = default;
    // Opens "Send Greeting" for the contact; occasion 1 birthday, 2 anniversary, falling on.
    virtual void sendGreeting(int contactId, int occasion, const QDate &on) = 0;
};

IGreetingSender *GreetingSender();
void setGreetingSender(IGreetingSender *sender);
