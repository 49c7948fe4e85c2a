/*
 * Passes topic and parent on unchanged to the knowledge-base window.
 */
#include "HelpLinks.h"

#include "FrmMentorUnit.h"

void OpenHelpTopic(int topic, QWidget *parent)
{
    ShowMentor(topic, parent);
}
