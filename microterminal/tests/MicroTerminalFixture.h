#pragma once
// A running microterminal server on a fresh database, and fake terminals that
// connect to it over loopback TCP, type keys and read their display through a
// small model of the VT100 sequences the server sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uServidorTerminal.h"

// Runs the event loop until `cond` holds or 5 s pass.
template <typename F>
bool EsperaAte(F cond, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The display of a terminal: two lines of 40 characters, a cursor, and the
// scale requests seen.
class TerminalFalso {
 public:
  explicit TerminalFalso(quint16 porta) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), porta);
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { Le(socket.readAll()); });
  }

  void Envia(const QByteArray& b) {
    socket.write(b);
    socket.flush();
  }
  QString Linha(int n) const { return QString::fromLatin1(linhas[n - 1]).trimmed(); }
  QString Tela() const { return Linha(1) + QLatin1Char('|') + Linha(2); }
  // Waits for the display to read "linha1|linha2".
  bool EsperaTela(const QString& tela) { return EsperaAte([&] { return Tela() == tela; }); }

  QTcpSocket socket;
  QByteArray recebido;
  int pedidosBalanca = 0;

 private:
  void Limpa() {
    for (auto& l : linhas) l = QByteArray(40, ' ');
    lin = col = 0;
  }
  void Poe(char c) {
    if (col < 40) linhas[lin][col] = c;
    ++col;
  }
  void Le(const QByteArray& b) {
    recebido += b;
    for (int i = 0; i < b.size(); ++i) {
      const char c = b[i];
      if (c == 0x1b) {
        // ESC [ ... final letter
        int j = i + 1;
        if (j < b.size() && b[j] == '[') ++j;
        QByteArray par;
        while (j < b.size() && !((b[j] >= 'A' && b[j] <= 'Z') || (b[j] >= 'a' && b[j] <= 'z'))) par += b[j++];
        const char fim = j < b.size() ? b[j] : 0;
        if (fim == 'J') Limpa();
        else if (fim == 'H' && par.isEmpty()) lin = col = 0;
        else if (fim == 'H') {
          const auto p = par.split(';');
          lin = std::clamp(p.value(0).toInt() - 1, 0, 1);
          col = std::max(p.value(1).toInt() - 1, 0);
        }
        i = j;
      } else if (c == 0x08) {
        col = std::max(col - 1, 0);
      } else if (c == 0x10) {
        Poe(' ');
      } else if (c == 0x05) {
        ++pedidosBalanca;
      } else if (uchar(c) >= 0x20) {
        Poe(c);
      }
    }
  }
  QByteArray linhas[2] = {QByteArray(40, ' '), QByteArray(40, ' ')};
  int lin = 0, col = 0;
};

// One line of a scripted session: what the terminal sends ("" runs three
// ticks instead) and the display that follows, "line 1|line 2".
struct PassoSessao {
  const char* envia;
  const char* tela;
};

// The server, its database and its fake terminals, for fixtures of either kind
// (plain, or with a private CUPS scheduler).
class MicroTerminalBase {
 public:
  void Inicia(TVersaoMicroTerminal versao) {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    if (!db.isValid()) {
      db = tdb.Open(QStringLiteral("conexao_microterminal"));
      tdb.Exec(
          "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto'), (2, 'Outra', 'Outra');"
          "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'),"
          " (2, 1, 'Quilo', 'KG'), (1, 2, 'Unidade', 'UN');"
          "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, sit_001, b_peso_balanca) values"
          " (10, 1, 'Filé à parmegiana da casa', '10', 1, 59.90, 4, false),"
          " (11, 1, 'Caipirinha', '11', 1, 18, 4, false),"
          " (13, 1, 'Buffet por quilo', '13', 2, 69.90, 4, true),"
          " (14, 1, 'Picanha no peso', '14', 2, 100, 4, false),"
          " (15, 1, 'Vinho antigo', '15', 1, 90, 3, false),"
          " (16, 1, 'Torta fatia', '16', 1, 12, 4, true),"
          " (20, 2, 'Produto de outra', '20', 1, 5, 4, false);");
    }
    servidor = std::make_unique<TServidorMicroTerminal>(
        versao, [this] { return db; }, [this] { return impressora; });
    // Tests run the tick themselves, so a wait never depends on the clock.
    servidor->servidorConectar(0);
    servidor->Timer1->stop();
  }
  void Termina() {
    terminais.clear();
    servidor.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_microterminal"));
    quorvi::internal::DefinePastaPrograma({});
  }

  TerminalFalso& Conecta() {
    const size_t antes = servidor->terminais().size();
    terminais.push_back(std::make_unique<TerminalFalso>(servidor->Porta()));
    EXPECT_TRUE(EsperaAte([&] { return servidor->terminais().size() == antes + 1; }));
    EXPECT_TRUE(terminais.back()->EsperaTela(QStringLiteral("COMANDA:|")));
    return *terminais.back();
  }
  // Three ticks: a timed message ends and the next screen shows.
  void Ticks(int n = 3) {
    for (int i = 0; i < n; ++i) servidor->Timer1Timer();
  }

  // Sends keys and waits for the display to hold `contem`.
  bool Passo(TerminalFalso& t, const char* envia, const QString& contem) {
    const qsizetype antes = t.recebido.size();
    if (*envia) t.Envia(QByteArray(envia));
    else Ticks(3);
    EsperaAte([&] { return t.recebido.size() > antes; }, 2000);
    const bool ok = EsperaAte([&] { return t.Tela().contains(contem); });
    if (!ok) ADD_FAILURE() << "sent " << QByteArray(envia).toHex().toStdString() << ": wanted [" << contem.toStdString()
                           << "] got [" << t.Tela().toStdString() << "]";
    return ok;
  }
  // Tab, then each line as code and quantity (a note after each when given),
  // and Enter: the terminal then asks "FECHAR VENDA?".
  bool AteFechar(TerminalFalso& t, int comanda, const std::vector<std::pair<std::string, std::string>>& linhas,
                 const char* nota = "\r") {
    const bool kestin = servidor->Versao == TVersaoMicroTerminal::Kestin;
    bool ok = Passo(t, (std::to_string(comanda) + "\r").c_str(), QStringLiteral("COMANDA:%1").arg(comanda)) &&
              Passo(t, "", QStringLiteral("PRODUTO:"));
    for (const auto& [codigo, quantidade] : linhas) {
      ok = ok && Passo(t, (codigo + "\r").c_str(), QStringLiteral("QTD"));
      ok = ok && Passo(t, (quantidade + "\r").c_str(), kestin ? QStringLiteral("OBS:") : QStringLiteral("PRODUTO:"));
      if (kestin && ok) {
        if (std::string(nota) == "\r") ok = Passo(t, nota, QStringLiteral("PRODUTO:"));
        else ok = Passo(t, nota, QStringLiteral("OBS:")) && Passo(t, "", QStringLiteral("PRODUTO:"));
      }
    }
    return ok && Passo(t, "\r", QStringLiteral("FECHAR VENDA?"));
  }
  // "1" to close, then the print question answered.
  bool Fecha(TerminalFalso& t, const char* imprime = "2") {
    return Passo(t, "1", QStringLiteral("VENDA FINALIZADA")) && Passo(t, "0", QStringLiteral("DESEJA IMPRIMIR")) &&
           Passo(t, imprime, QStringLiteral("DESEJA IMPRIMIR")) && Passo(t, "\r", QStringLiteral("COMANDA:"));
  }

  // Plays the session; stops at the first display that does not come.
  void RodaSessao(TerminalFalso& t, const std::vector<PassoSessao>& passos) {
    for (size_t i = 0; i < passos.size(); ++i) {
      const PassoSessao& p = passos[i];
      // Keys that reach the server in one segment act as one burst (a show step
      // takes the key after it as its trigger, not as input), so each step waits
      // for the server's answer before the next is sent. A step the server
      // answers with nothing (a note that is no note) waits a moment.
      const qsizetype antes = t.recebido.size();
      if (*p.envia) t.Envia(QByteArray(p.envia));
      else Ticks(3);
      if (!EsperaAte([&] { return t.recebido.size() > antes; }, 300)) EsperaAte([] { return false; }, 100);
      ASSERT_TRUE(t.EsperaTela(QString::fromUtf8(p.tela)))
          << "step " << i << " sent " << QByteArray(p.envia).toHex().toStdString() << ": wanted [" << p.tela
          << "] got [" << t.Tela().toStdString() << "]";
    }
  }

  int Inteiro(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? -1 : q.Fields(0).AsInteger();
  }
  double Real(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? -1 : q.Fields(0).AsFloat();
  }
  QString Texto(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? QStringLiteral("<nenhum>") : q.Fields(0).AsString();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QString impressora;
  std::unique_ptr<TServidorMicroTerminal> servidor;
  std::vector<std::unique_ptr<TerminalFalso>> terminais;
};

class MicroTerminalFixture : public ::testing::Test, public MicroTerminalBase {
 protected:
  void SetUp() override { Inicia(TVersaoMicroTerminal::Kestin); }
  void TearDown() override { Termina(); }
};


