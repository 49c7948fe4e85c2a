#pragma once
// The knowledge base's side of the links other features use (installed by the main window).
#include "app/FeatureLinks.h"

// Opens the Sales Mentor window modally at a topic.
IHelpTopics &MentorHelpTopics();
