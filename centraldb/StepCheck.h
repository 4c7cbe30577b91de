#pragma once
#include "centraldb/Schema.h"

#include <QSet>
#include <QString>
#include <functional>

namespace Schema {

// Refuses a catalogue changed by a newer program: one of its parts holds a step this program does
// not know. `parte` names the part a step belongs to in the engine's terms (an attached file, a
// schema); `aplicados` lists the steps a part holds; `local` says where a part is, for the message;
// `versaoAntiga` is the highest number a part kept before it listed its steps. Throws DbError.
void refuseNewer(const std::function<QString(const SchemaStep &)> &parte, const std::function<QSet<int>(const QString &)> &aplicados,
                 const std::function<QString(const QString &)> &local, const std::function<int(const QString &)> &versaoAntiga = {});

}
