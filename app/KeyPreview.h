#pragma once

class QEvent;
class QObject;

// The application object tells the windows' key preview where a key event started, so that a
// key travelling up to parent widgets is previewed once.
namespace KeyPreview {
void beginDelivery(QEvent *event, QObject *receiver);
void endDelivery(QEvent *previousEvent, QObject *previousReceiver);
QEvent *currentEvent();
QObject *currentReceiver();
}
