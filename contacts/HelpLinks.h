#pragma once
// Every link of the contact windows into the knowledge base goes through here, so the
// knowledge-base window is wired in one place.
class QWidget;

// Opens the knowledge base (the Sales Mentor) modally at the topic.
void OpenHelpTopic(int topic, QWidget *parent = nullptr);
