#include "uRegrasConexao.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <QHostInfo>
#include <utility>

#include "uConfiguracao.h"

namespace {

QString ResolveIPv4(const QString& host) {
  addrinfo dica{};
  dica.ai_family = AF_INET;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  if (getaddrinfo(host.toUtf8().constData(), nullptr, &dica, &lista) != 0 || !lista) return {};
  QString ip;
  for (addrinfo* a = lista; a; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    const auto* b = reinterpret_cast<const unsigned char*>(&sin->sin_addr);
    ip = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
    break;
  }
  freeaddrinfo(lista);
  return ip;
}

TResolvedorIPv4& Resolvedor() {
  static TResolvedorIPv4 r;
  return r;
}

TParametrosBanco& ParametrosPadrao() {
  static TParametrosBanco p;
  return p;
}

}  // namespace

TResolvedorIPv4 DefineResolvedorIPv4(TResolvedorIPv4 resolvedor) {
  return std::exchange(Resolvedor(), std::move(resolvedor));
}

QString EnderecoIPHost(const QString& host) {
  QString nome = host.trimmed();
  if (nome.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
    nome = QHostInfo::localHostName();
  if (nome.isEmpty()) return {};
  return Resolvedor() ? Resolvedor()(nome) : ResolveIPv4(nome);
}

namespace quorvi::internal {
void DefineParametrosBancoPadrao(const TParametrosBanco& p) { ParametrosPadrao() = p; }
}  // namespace quorvi::internal

TParametrosBanco ParametrosBanco() {
  TParametrosBanco p = ParametrosPadrao();
  try {
    const QString banco = LerConfigTexto(kChaveBancoNome, p.Banco).trimmed();
    const QString usuario = LerConfigTexto(kChaveBancoUsuario, p.Usuario).trimmed();
    const int porta = LerConfigInteiro(kChaveBancoPorta, p.Porta);
    if (!banco.isEmpty()) p.Banco = banco;
    if (!usuario.isEmpty()) p.Usuario = usuario;
    if (porta > 0 && porta < 65536) p.Porta = porta;
  } catch (const EDataPacket&) {
    // A damaged settings file is reported when the main window opens it; the
    // connection goes on with the defaults.
  }
  return p;
}

// ---- TRegrasConexao

bool TRegrasConexao::PrecisaPerguntar(const QString& servidor, const QString& senha) {
  return servidor.trimmed().isEmpty() || senha.isEmpty();
}

std::optional<TRegrasConexao::Recusa> TRegrasConexao::ValidaServidor(const QString& servidor,
                                                                      const QString& senha) {
  if (servidor.trimmed().isEmpty())
    return Recusa{QStringLiteral("É necessário informar um Servidor."), CampoRecusado::Servidor};
  if (senha.trimmed().isEmpty())
    return Recusa{QStringLiteral("É necessário informar uma Senha."), CampoRecusado::Senha};
  return std::nullopt;
}

bool TRegrasConexao::Conecta(QSqlDatabase& db, const QString& servidor, const QString& senha) {
  db.close();
  db.setHostName(servidor.trimmed());
  db.setPassword(senha);
  if (db.open()) return true;
  // The name may not reach the server (an IPv6 address first, a name the server's
  // rules do not know): one more try with its IPv4 address.
  const QString ip = EnderecoIPHost(servidor);
  if (ip.isEmpty()) return false;
  db.setHostName(ip);
  return db.open();
}

QString TRegrasConexao::MensagemFalhaConexao(const QString& servidor) {
  return QStringLiteral(
             "Houve um problema ao conectar-se ao banco de dados. Verifique:\r\n\r\n"
             " - Há conexão de rede e as configurações estão corretas\r\n"
             " - O servidor %1está ligado e conectado à rede\r\n"
             " - O serviço de banco de dados (Postgres) está funcionando no servidor")
      .arg(servidor + u' ');
}

QString TRegrasConexao::MensagemVersao(const QString& versaoSistema, const QString& versaoBanco) {
  const QString s = versaoSistema.trimmed(), b = versaoBanco.trimmed();
  if (s == b) return {};
  return QStringLiteral(
             "A versão do sistema é diferente da versão registrada no banco de dados!\r\n"
             "Versão do sistema: %1\r\nVersão do BD: %2")
      .arg(s, b);
}
