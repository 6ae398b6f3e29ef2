#pragma once

class QWidget;
class WaitingSpinnerWidget;

// The client's loading spinner as every window and bridge of this library
// shows it: modal over its parent, centred, in the one look they share.
WaitingSpinnerWidget *createLoadingSpinner(QWidget *parent);
