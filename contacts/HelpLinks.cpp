/*
 * Passes a topic number to the registered help viewer, or does nothing when none is registered.
 */
#include "contacts/HelpLinks.h"

#include "app/FeatureLinks.h"

void OpenHelpTopic(int topic, QWidget *parent)
{
    if (IHelpTopics *topics = HelpTopics())
        topics->openTopic(topic, parent);
}
