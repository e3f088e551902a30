// The widget-free part of the main window's unit: version, name resolution,
// connection rules, grid styles and the module-button table.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostInfo>
#include <QSqlError>

#include "QuorviVersion.h"
#include "uMenu.h"

Projeto SessaoAtual;
bool AtivaSATCartao = false;

QString VersaoArquivo(const QString& arquivo) {
  if (!arquivo.isEmpty()) {
    const QString programa = QCoreApplication::applicationFilePath();
    if (programa.isEmpty() || QFileInfo(arquivo).canonicalFilePath() !=
                                  QFileInfo(programa).canonicalFilePath())
      return {};
  }
  return QStringLiteral(QUORVI_VERSION).trimmed();
}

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

// ---- grid styles

std::span<const TEstiloGrade> EstilosGrade() {
  // Two entries follow system colours of the original stations: the gradient of an
  // active caption (185, 209, 234) and the hot-light colour (0, 102, 204).
  static const TEstiloGrade estilos[] = {
      {"cxZebra1", QColor(242, 255, 242), {}, {}, 0, false},
      {"cxZebra2", QColor(232, 243, 255), {}, {}, 0, false},
      {"cxIncSearch", QColor(204, 204, 0), QColor(Qt::red), {}, 0, false},
      {"cxDestaque", QColor(255, 151, 151), {}, {}, 0, false},
      {"cxRiscado", QColor(237, 220, 220), {}, {}, 0, false},
      {"cxNegrito", {}, QColor(Qt::black), "Tahoma", 8, true},
      {"cxPago", QColor(204, 255, 204), {}, "Tahoma", 7, false},
      {"cxNaoAutorizado", QColor(233, 233, 233), {}, "Tahoma", 7, false},
      {"cxDesconto", QColor(185, 209, 234), {}, {}, 0, false},
      {"cxFundoVerde", QColor(100, 255, 100), {}, {}, 0, false},
      {"cxFundoAmarelo", QColor(255, 255, 50), {}, {}, 0, false},
      {"cxFundoVermelho", QColor(255, 100, 100), {}, {}, 0, false},
      {"cxFundoAzul", QColor(108, 179, 255), {}, "Tahoma", 8, false},
      {"cxFundoAzulNegrito", QColor(0, 102, 204), QColor(Qt::white), "Tahoma", 12, true},
      {"cxTextoNegrito12", QColor(Qt::white), {}, "Tahoma", 12, true},
      {"cxTexto12", {}, {}, "Tahoma", 12, false},
      {"cxFundoAzulEscuroNegrito", QColor(0, 0, 128), QColor(Qt::white), "Tahoma", 12, true},
  };
  return estilos;
}

const TEstiloGrade* EstiloGrade(const QString& nome) {
  for (const TEstiloGrade& e : EstilosGrade())
    if (e.Nome == nome) return &e;
  return nullptr;
}

// ---- module buttons

std::span<const TBotaoModulo> BotoesModulo() {
  static const TBotaoModulo botoes[] = {
      {"ckPermiteacessomesaecomanda", "btMesa", "  &MESA", "VENDAS"},
      {"ckPermiteacessomesaecomanda", "btComanda", "  COMANDA", "VENDAS"},
      {"ckPermiteacessomesaecomanda", "btTouch", "  TOUCH", "VENDAS"},
      {"ckPermiteacessopdv", "btPdv", "  PDV", "VENDAS"},
      {"ckPermiteacessodelivery", "btDelivery", "  DELIVERY", "VENDAS"},
      {"ckPermiteacessofechamentodecontas", "btFecharconta", "FECHAMENTO DE CONTAS", "VENDAS"},
      {"ckPermiteacessomonitorpreparo", "btMonitorPreparo", "MONITOR DE PREPARO", "VENDAS"},
      {"ckPermiteacessomonitorpreparo", "btMonitorEntrega", "MONITOR DE ENTREGA", "VENDAS"},
      {"ckPermiteacessobalcao", "btBalcao", "  BALCÃO", "VENDAS"},
      {"CheckBox1", "dxBarLargeButton46", "BLOQUEIO/DESBLOQUEIO COMANDA", "VENDAS"},
      {"CheckBox2", "btCadMesas", "  MESAS", "CADASTROS"},
      {"CheckBox2", "dxBarLargeButton44", "         COMANDA", "CADASTROS"},
      {"CheckBox2", "dxBarLargeButton29", "        COMBO", "CADASTROS"},
  };
  return botoes;
}
