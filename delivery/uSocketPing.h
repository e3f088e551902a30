#pragma once
// The connectivity probe: a TCP connection attempt that lets the user interface
// serve its pending events (timers included) while it waits.

#include <QString>

// 0 when connected within `tempoMs`, 10 when the time ran out first, otherwise the
// socket error code (1 when the error carries code 0). An empty host raises
// Exception "Host inválido", port 0 "Porta inválida". When the application is
// shutting down the wait ends with a silent abort.
int SocketPing(int tempoMs, const QString& host, int porta);
