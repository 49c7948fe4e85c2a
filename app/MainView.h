#pragma once

// A tab, pane or panel that the main window places and keeps up to date. The main window
// calls these after the events it owns; a view refreshes only what it shows (a hidden view
// may note that it is stale and reload when it is shown again).
class MainView {
public:
    virtual ~MainView() = default;
    // After every LoadContact: the contact shown is contactId (0 when the group is empty).
    // force is LoadContact's argument: the contact's data may have changed.
    virtual void contactChanged(int contactId, bool force)
    {
        (void)contactId;
        (void)force;
    }
    // Every time the main window becomes active again, also after a modal dialog closed:
    // figures that dialogs may have changed are recomputed here.
    virtual void windowActivated() {}
    // After the preferences were read at start-up and after the preferences dialog.
    virtual void preferencesChanged() {}
    // After the window switched between its normal and large-screen sizes.
    virtual void largeScreenChanged(bool large) { (void)large; }
};
