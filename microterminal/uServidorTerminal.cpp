#include "uServidorTerminal.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "Funcao_DB.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

TServidorMicroTerminal::TServidorMicroTerminal(TVersaoMicroTerminal versao, std::function<QSqlDatabase()> conexao,
                                               std::function<QString()> impressora, QObject* parent)
    : QObject(parent),
      Versao(versao),
      Timer1(new QTimer(this)),
      conexao_(std::move(conexao)),
      impressora_(std::move(impressora)),
      servidor_(new QTcpServer(this)) {
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TServidorMicroTerminal::Timer1Timer);
  connect(servidor_, &QTcpServer::newConnection, this, &TServidorMicroTerminal::servidorClientConnect);
}

TServidorMicroTerminal::~TServidorMicroTerminal() { servidorDesconectar(); }

void TServidorMicroTerminal::servidorConectar(quint16 porta) { servidorConectar(QString(), porta); }

void TServidorMicroTerminal::servidorConectar(const QString& endereco, quint16 porta) {
  QHostAddress local(QHostAddress::Any);
  if (!endereco.trimmed().isEmpty() && !local.setAddress(endereco.trimmed()))
    throw Exception("'" + endereco.toStdString() + "' não é um endereço de rede válido");
  if (!servidor_->listen(local, porta))
    throw Exception("Não foi possível abrir a porta " + std::to_string(porta) + ": " +
                    servidor_->errorString().toStdString());
  Timer1->start();
}

bool TServidorMicroTerminal::Ativo() const { return servidor_->isListening(); }
quint16 TServidorMicroTerminal::Porta() const { return servidor_->serverPort(); }

void TServidorMicroTerminal::servidorDesconectar() {
  // From the last connection to the first: tell each terminal, then free its
  // record once; the sockets' disconnect events then find no record.
  for (auto it = terminais_.rbegin(); it != terminais_.rend(); ++it) {
    TTerminal& t = **it;
    terminalDisplayLimpar(t);
    terminalDisplayEnviar(t, QStringLiteral("SERVIDOR DESCONECTADO"));
    Envia(t);
    if (t.socket) {
      t.socket->disconnect(this);
      t.socket->disconnectFromHost();
      t.socket->deleteLater();
    }
  }
  terminais_.clear();
  servidor_->close();
  Timer1->stop();
}

TTerminal* TServidorMicroTerminal::terminalDe(const QTcpSocket* socket) const {
  for (const auto& t : terminais_)
    if (t->socket == socket) return t.get();
  return nullptr;
}

TTerminal* TServidorMicroTerminal::terminalCriar(const QString& ip) {
  auto t = std::make_unique<TTerminal>();
  t->IP = ip;
  terminais_.push_back(std::move(t));
  return terminais_.back().get();
}

void TServidorMicroTerminal::terminalDestruir(TTerminal* t) {
  if (!t) return;
  t->socket = nullptr;
  terminais_.remove_if([t](const std::unique_ptr<TTerminal>& p) { return p.get() == t; });
}

// The address as the list shows it: an IPv4 terminal reaching a listener on
// every address arrives as "::ffff:a.b.c.d" and is shown as a.b.c.d.
static QString EnderecoTerminal(const QTcpSocket* s) {
  bool v4 = false;
  const quint32 a = s->peerAddress().toIPv4Address(&v4);
  return v4 ? QHostAddress(a).toString() : s->peerAddress().toString();
}

void TServidorMicroTerminal::servidorClientConnect() {
  while (QTcpSocket* s = servidor_->nextPendingConnection()) {
    const QString ip = EnderecoTerminal(s);
    if (!TerminaisPermitidos.isEmpty() && !TerminaisPermitidos.contains(ip)) {
      UltimoErro = QStringLiteral("Conexão recusada do endereço %1: não está entre os terminais permitidos").arg(ip);
      emit Erro(UltimoErro);
      s->abort();
      s->deleteLater();
      continue;
    }
    TTerminal* t = terminalCriar(ip);
    t->socket = s;
    terminalLimparVariaveis(*t);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { servidorClientRead(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { servidorClientDisconnect(s); });
    emit Conectou(ip);
    terminalEstado(t);
  }
}

void TServidorMicroTerminal::servidorClientDisconnect(QTcpSocket* s) {
  const QString ip = EnderecoTerminal(s);
  if (TTerminal* t = terminalDe(s)) terminalDestruir(t);
  s->deleteLater();
  emit Desconectou(ip);
}

void TServidorMicroTerminal::servidorClientRead(QTcpSocket* s) {
  const QByteArray bytes = s->readAll();
  TTerminal* t = terminalDe(s);
  if (!t) return;
  // Keys are single bytes; letters are taken upper-cased.
  for (char b : bytes) {
    char c = b;
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    t->tecla = QString(QChar::fromLatin1(c));
    terminalEstado(t);
    // A step may have ended the connection's record (nothing does today, but a
    // freed record must never be touched).
    if (terminalDe(s) != t) return;
  }
  t->tecla = QString(kSemTecla);
  terminalEstado(t);
}

void TServidorMicroTerminal::Timer1Timer() {
  // Records may go while the loop runs (a step's error box runs a nested loop):
  // walk a copy of the pointers and skip the ones gone.
  std::vector<TTerminal*> vivos;
  for (const auto& t : terminais_) vivos.push_back(t.get());
  for (TTerminal* t : vivos) {
    bool vivo = false;
    for (const auto& p : terminais_) vivo = vivo || p.get() == t;
    if (!vivo || t->delai <= 0) continue;
    if (--t->delai == 0) terminalEstado(t);
  }
}

void TServidorMicroTerminal::Envia(TTerminal& t) {
  if (!t.saida.isEmpty() && t.socket) t.socket->write(t.saida);
  t.saida.clear();
}

void TServidorMicroTerminal::terminalEstado(TTerminal* t) {
  if (!t) return;
  try {
    Passo(*t);
  } catch (const std::exception& e) {
    // A database error stops the step; the terminal stays where it was and the
    // server's screen shows why.
    UltimoErro = QString::fromUtf8(e.what());
    emit Erro(UltimoErro);
  }
  Envia(*t);
}

void TServidorMicroTerminal::MensagemTemporizada(TTerminal& t, const QString& texto, int proximo) {
  terminalDisplayEnviar(t, texto);
  t.estado = ESTADOESPERAR;
  t.estadoProximo = proximo;
  t.delai = 3;
}
