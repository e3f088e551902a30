// Kestin, or Zorbal when built with QUORVI_ZORBAL: the microterminal order server.
#include <QApplication>
#include <QPlainTextEdit>
#include <QSqlError>

#include "Funcao_DB.h"
#include "Terminal.h"
#include "uConfiguracaoMicroTerminal.h"

int main(int argc, char** argv) {
#ifdef QUORVI_ZORBAL
  constexpr TVersaoMicroTerminal versao = TVersaoMicroTerminal::Zorbal;
#else
  constexpr TVersaoMicroTerminal versao = TVersaoMicroTerminal::Kestin;
#endif
  QApplication app(argc, argv);
  app.setApplicationName(versao == TVersaoMicroTerminal::Zorbal ? QStringLiteral("Exemplo VT-100")
                                                                : QStringLiteral("Kestin"));
  // The window stays in the tray when minimised; only "Desconectar" ends it.
  app.setQuitOnLastWindowClosed(false);

  TConexaoMicroTerminal c;
  QString falha;
  try {
    c = LeConexaoMicroTerminal(ArquivoIniMicroTerminal(versao));
  } catch (const std::exception& e) {
    falha = QString::fromUtf8(e.what());
  }
  QSqlDatabase db = CriaConexaoMicroTerminal(c, QStringLiteral("conexao"));
  // Kestin connects at start; without a database it still starts, says so, and
  // every step tries again, so the server comes up with the database.
  if (versao == TVersaoMicroTerminal::Kestin && falha.isEmpty() && !db.open()) falha = db.lastError().text();
  auto conexao = [] {
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("conexao"), false);
    if (!d.isOpen() && !d.open())
      throw EDatabaseError(QStringLiteral("Sem conexão com o banco de dados: ") + d.lastError().text(), {}, {});
    return d;
  };
  TfrmPrincipal f(versao, conexao);
  if (!falha.isEmpty()) f.mmOcorrencias->appendPlainText(QStringLiteral("Banco de dados: ") + falha);
  if (versao == TVersaoMicroTerminal::Zorbal) {
    f.showMinimized();
  } else {
    f.show();
  }
  return app.exec();
}
