#pragma once
#include <QString>

// Progress marks of the main flow and of details. They write nothing unless the environment
// variable VRN_TRACE_FILE names a file; then each message is appended to it as one line.
// A trace never fails and never changes what the caller does.
void TraceFlow(const QString &message);
void TraceDetail(const QString &message);
