#pragma once
// The microterminal server without its window: the TCP listener, one terminal
// record per connection, the one-second tick and the order dialogue. The window
// (Terminal.h) only shows it; tests drive it directly with fake terminals over
// loopback TCP.
//
// Everything runs on the thread of the event loop: socket events and the tick
// are dispatched by it, so one dialogue step never runs inside another, and a
// database write holds up every terminal until it ends.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>

#include "uPedidoMicroTerminal.h"
#include "uTerminalLink.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

// Dialogue states (the field `estado` of a record).
inline constexpr int ESTADOCOMANDA = 30;
inline constexpr int ESTADOINICIAL = 30;
inline constexpr int ESTADOPRODUTO = 20;
inline constexpr int ESTADOCOMPLEMENTO = 60;
inline constexpr int ESTADOFECHARVENDA = 90;
inline constexpr int ESTADOIMPRIMIR = 40;
inline constexpr int ESTADOESPERAR = -1;
inline constexpr int ESTADOFINAL = 9999;

class TServidorMicroTerminal : public QObject {
  Q_OBJECT

 public:
  // `conexao` gives the database connection at each statement (it may reopen a
  // lost one); `impressora` the ticket printer's name, read at every print.
  TServidorMicroTerminal(TVersaoMicroTerminal versao, std::function<QSqlDatabase()> conexao,
                         std::function<QString()> impressora, QObject* parent = nullptr);
  ~TServidorMicroTerminal() override;

  const TVersaoMicroTerminal Versao;
  QTimer* Timer1;

  // Starts listening on 127.0.0.1/any address at `porta` (0: a free port, for
  // tests). Throws Exception when the port cannot be opened.
  void servidorConectar(quint16 porta);
  // The same on one local address (empty: every address).
  void servidorConectar(const QString& endereco, quint16 porta);
  // The terminals' addresses allowed to connect; empty: any. A connection
  // from another address is closed at once, without a record.
  QStringList TerminaisPermitidos;
  void servidorDesconectar();
  bool Ativo() const;
  quint16 Porta() const;

  // The live records in connection order.
  const std::list<std::unique_ptr<TTerminal>>& terminais() const { return terminais_; }
  TTerminal* terminalDe(const QTcpSocket* socket) const;

  TTerminal* terminalCriar(const QString& ip);
  void terminalDestruir(TTerminal* t);
  // One step of the dialogue; output is flushed to the terminal's connection.
  void terminalEstado(TTerminal* t);
  void Timer1Timer();

  // What the last failed step said (a database error, a refused write or ticket).
  QString UltimoErro;

 signals:
  // A connection came (its address) or went (its address), for the window's list.
  void Conectou(const QString& ip);
  void Desconectou(const QString& ip);
  // A step failed; the window shows it.
  void Erro(const QString& texto);

 private:
  void servidorClientConnect();
  void servidorClientDisconnect(QTcpSocket* s);
  void servidorClientRead(QTcpSocket* s);
  void Passo(TTerminal& t);
  void Envia(TTerminal& t);
  void MensagemTemporizada(TTerminal& t, const QString& texto, int proximo);
  void EstadoProduto(TTerminal& t);
  void EstadoQuantidade(TTerminal& t);
  void EstadoPeso(TTerminal& t);
  void EstadoObs(TTerminal& t);
  void EstadoGrava(TTerminal& t);
  // False when the ticket did not print (the lines stay unprinted).
  bool imprima(TTerminal& t);

  std::function<QSqlDatabase()> conexao_;
  std::function<QString()> impressora_;
  QTcpServer* servidor_;
  std::list<std::unique_ptr<TTerminal>> terminais_;
};
