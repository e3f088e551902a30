#pragma once
// The connection to the database, free of widgets: where the database is, how a
// connection is tried (with the server's IPv4 address as a second chance) and the
// texts of its failures. The server dialog and the main window both use them.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The first IPv4 address the name resolves to, as "%d.%d.%d.%d"; "localhost"
// stands for the station's own network name. "" when the name does not resolve.
QString EnderecoIPHost(const QString& host);

// The name resolution behind EnderecoIPHost, replaceable by tests (an empty
// function puts back the system's resolver). Returns the previous one.
using TResolvedorIPv4 = std::function<QString(const QString& host)>;
TResolvedorIPv4 DefineResolvedorIPv4(TResolvedorIPv4 resolvedor);

// Where the database is, besides the server of the connection file. Each value is
// a setting of CONF/CONFIGURACAO.XML (keys below) with these defaults.
struct TParametrosBanco {
  QString Banco = QStringLiteral("quorvi");
  QString Usuario = QStringLiteral("postgres");
  int Porta = 5432;
};
inline constexpr char kChaveBancoNome[] = "BDNOME";
inline constexpr char kChaveBancoUsuario[] = "BDUSUARIO";
inline constexpr char kChaveBancoPorta[] = "BDPORTA";

// The defaults overridden by the station's settings.
TParametrosBanco ParametrosBanco();

namespace quorvi::internal {
// The defaults before the settings (tests point them at the test cluster).
void DefineParametrosBancoPadrao(const TParametrosBanco& p);
}  // namespace quorvi::internal

// Rules of the connection, free of widgets.
class TRegrasConexao {
 public:
  enum class CampoRecusado { Servidor, Senha };
  struct Recusa {
    QString Mensagem;
    CampoRecusado Campo;
  };

  // Whether the server dialog must ask: the server or the password is missing.
  static bool PrecisaPerguntar(const QString& servidor, const QString& senha);
  // What the server dialog refuses on confirmation; nothing when both are given.
  static std::optional<Recusa> ValidaServidor(const QString& servidor, const QString& senha);
  // Opens `db` on the server; when that fails, tries once more with the server's
  // IPv4 address. True when the connection is open.
  static bool Conecta(QSqlDatabase& db, const QString& servidor, const QString& senha);
  // The message of a connection that could not be made.
  static QString MensagemFalhaConexao(const QString& servidor);
  // The message of a program whose version differs from the database's newest
  // (trimmed texts compared); "" when they are equal.
  static QString MensagemVersao(const QString& versaoSistema, const QString& versaoBanco);
};
