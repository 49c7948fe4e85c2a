#include "HelpLinks.h"

void OpenHelpTopic(int topic, QWidget *parent)
{
    // The knowledge base window is not part of this build yet.
    (void)topic;
    (void)parent;
}
