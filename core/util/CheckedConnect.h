#pragma once

#include <QtCore/QObject>

// Connects by SIGNAL()/SLOT() signature texts and warns, naming both, when Qt refuses.
bool checkedConnect(const QObject* sender, const char* signal, const QObject* receiver, const char* slot,
                    Qt::ConnectionType type = Qt::AutoConnection);
