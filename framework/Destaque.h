#pragma once
#include <QColor>
#include <QString>

class QLineEdit;

namespace Destaque {
// Colours the first occurrence of `trecho` in the edit's text (a read-only number whose prefix must
// stand out); an empty `trecho` or one not found removes any colouring. The colouring is dropped
// whenever the text changes, so call it again after setText.
void Realca(QLineEdit *edit, const QString &trecho, const QColor &cor = Qt::red);
}
