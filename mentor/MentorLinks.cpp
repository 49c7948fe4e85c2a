/*
 * Hands out one shared static object that passes each topic request on to ShowMentor.
 */
#include "mentor/MentorLinks.h"

#include "mentor/FrmMentorUnit.h"

namespace {
class MentorTopics : public IHelpTopics {
public:
    void openTopic(int topic, QWidget *parent) override { ShowMentor(topic, parent); }
};
}  // namespace

IHelpTopics &MentorHelpTopics()
{
    static MentorTopics topics;
    return topics;
}
