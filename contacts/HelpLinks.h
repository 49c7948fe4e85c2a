#pragma once
// Every link of the contact windows into the knowledge base goes through here, so the
// knowledge-base window is wired in one place.
class QWidget;

// Opens the knowledge base at the topic. Does nothing while this build has no knowledge
// base window.
void OpenHelpTopic(int topic, QWidget *parent = nullptr);
