#pragma once

#include <QString>
#include <QStringList>

// The consumers of the reply fuzz target, by name, in selector order ('A' + index): for tools
// that write corpus inputs (capture_corpus).
QStringList fuzzReplyConsumers();
// The names of the record classes, in the order the variant byte picks them.
QStringList fuzzReplyRecordClasses();
