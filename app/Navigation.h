#pragma once

// The navigation routines of the main window, published for the feature windows, which
// never include the main window's header.
class INavigation {
public:
    virtual ~INavigation() = default;
    virtual int currentContactId() const = 0;
    virtual int currentGroupId() const = 0;
    virtual void LoadContact(bool force) = 0;
    virtual void LoadGroup() = 0;
    virtual void GoToContact(int id) = 0;
    virtual void RefreshGroupList() = 0;
};

// The main window once it exists; null before.
INavigation *Navigation();
void setNavigation(INavigation *nav);
