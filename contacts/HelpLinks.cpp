#include "contacts/HelpLinks.h"

#include "mentor/FrmMentorUnit.h"

void OpenHelpTopic(int topic, QWidget *parent) { ShowMentor(topic, parent); }
