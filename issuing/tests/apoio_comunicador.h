/*
 * Builds a throwaway station for each test and offers valid requests and device replies to vary.
 * SetUp writes the settings into a temporary folder, has the SAT configuration loaded from them
 * and sets a status reply with the current time. A test then sets the replies it needs on `lib`,
 * sends a request and checks the outcome through the recorded calls, the day's log and the archive
 * folders. The program folder is set outside the fixture object, so a derived fixture has to run
 * the base SetUp before its own steps and the base TearDown after them.
 */
#pragma once
// What the tests of the communicator and the builders share: a program folder of
// their own with a station settings file that points at the fake SAT library, the
// SAT settings loaded from it, the device's status answering today's date, a
// valid sale request to vary, and the cancellation of the signed fixture sale.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Comunicador.h"
#include "FakeSATLib.h"
#include "GravadorMensagens.h"
#include "VURuCFeCanc.h"
#include "VURuUtilArquivos.h"
#include "sat_apoio.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"
#include "untConstSAT.h"

namespace comunicadorteste {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The status reply of the device with its clock at `quando`.
inline std::string StatusEm(const QDateTime& quando, const std::string& codigo = "10000") {
  std::string r = satteste::R10000("@SESSAO@", true);
  // The clock text has 14 characters and the code with its two bars has 7, the lengths replaced
  // here. If either were missing from the reply, find would give npos and replace would throw
  // std::out_of_range.
  r.replace(r.find("20211022153045"), 14, quando.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString());
  r.replace(r.find("|10000|"), 7, "|" + codigo + "|");
  return r;
}

class ComunicadorTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
    // The key file and CONFIGURACAO.XML both go in this folder, so it is made before either is
    // written.
    QDir().mkpath(dir.path() + QStringLiteral("/CONF"));
    CriaChaveSegredos(Arquivo(QStringLiteral("CONF/SEGREDOS.KEY")));
    Grava("EDCAMINHODLLSAT", Q(lib.Caminho()));
    Grava("EDSWHCNPJ", QStringLiteral("16716114000172"));
    Grava("EDSATCODATIVACAO", Q(satteste::kCodigo));
    Grava("EDASSSWH", QStringLiteral("SGR-SAT"));
    // Comes after the Grava calls, so that what it loads is what they have just written.
    IniciaConfiguracaoSAT();
    lib.Responder("ConsultarStatusOperacional", StatusEm(QDateTime::currentDateTime()));
  }
  void TearDown() override {
    quorvi::internal::DefinePastaPrograma({});
    quorvi::internal::DefinirPastaAplicacao("");
  }

  QString Arquivo(const QString& relativo) const { return dir.path() + QLatin1Char('/') + relativo; }
  QString Configuracao() const { return Arquivo(QStringLiteral("CONF/CONFIGURACAO.XML")); }
  void Grava(const char* chave, const QString& valor) { GravaConfigTexto(QString::fromLatin1(chave), valor, Configuracao()); }
  void GravaInteiro(const char* chave, int valor) { GravaConfigInteiro(QString::fromLatin1(chave), valor, Configuracao()); }

  // The lines of the calls of one export.
  std::vector<std::string> Chamadas(const std::string& funcao) const {
    // The bar after the name makes the match exact: without it, an export whose name merely begins
    // with `funcao` would be counted too.
    std::vector<std::string> r;
    for (const auto& c : lib.Chamadas())
      if (c.starts_with(funcao + "|")) r.push_back(c);
    return r;
  }
  std::string LogServer() const {
    // Gives empty text when today's log can't be opened, so checking that something is absent from
    // it needs a second check that finds text there.
    QFile f(ConfiguracaoSAT::PastaLog + QStringLiteral("ServerSAT_") +
            QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }

  static TJsonSAT Produto() {
    return TJsonSAT{{"Prod_Codigo", "1"},       {"Prod_EAN", "7891234567895"}, {"Prod_Descricao", "PICANHA"},
                    {"Prod_NCM", "02013000"},   {"Prod_CEST", ""},             {"Prod_CFOP", "5102"},
                    {"Prod_Unidade", "KG"},     {"Prod_Quantidade", 1.5},      {"Prod_Unitario", 59.9},
                    {"Prod_ArredTrunc", "A"},   {"Prod_Descto", 1.25},         {"ICMS_Origem", "0"},
                    {"ICMS_CSTCSOSN", "102"},   {"PIS_CST", "49"},             {"COFINS_CST", "49"},
                    {"codigo_anp", ""}};
  }
  // The total fits the single product: 1.5 × 59.90 = 89.85, less the 1.25 discount, is 88.60. Each
  // call builds a new object, so a test can change its copy without touching another's.
  static TJsonSAT Venda() {
    return TJsonSAT{{"NumeroCaixa", 3},
                    {"Ambiente", "H"},
                    {"InfAdicCFe", "Mesa 12"},
                    {"Dest_CNPJCPF", "123.456.789-09"},
                    {"Emit_CNPJ", "11.111.111/1111-11"},
                    {"Emit_InscEst", "111.111.111.111"},
                    {"Emit_RegTrib", 1},
                    {"totCFe", 88.6},
                    {"SecProdutos", TJsonSAT::array({Produto()})},
                    {"SecFormasPagtos", TJsonSAT::array({{{"formaPagto", 1}, {"valor", 100}, {"admCartao", 0}}})}};
  }

  // Declared before the other two and so destroyed after them: the folder outlives the fake
  // library and the message recorder.
  QTemporaryDir dir;
  GravadorMensagens msgs;
  FakeSATLib lib;
};

// A cancellation of the signed fixture sale, and the device answering it.
class CancelamentoTeste : public ComunicadorTeste {
 protected:
  static constexpr const char* kChaveCanc = "35150811111111111111591234567890001234567892";
  std::string Cancelado() {
    VURuCFeCanc::TCFeCanc canc;
    canc.infCFe.ID = kChaveCanc;
    // The key of the sale being cancelled carries the CFe prefix here, while the cancellation's
    // own ID is set without it.
    canc.infCFe.chCanc = "CFe" + std::string(satteste::kChave);
    canc.ide.CNPJ = "16716114000172";
    canc.Emit.CNPJ = "11111111111111";
    return canc.GerarXML(false);
  }
  TJsonSAT Pedido(const QDateTime& emissao) {
    return TJsonSAT{{"Ambiente", "H"},
                    {"NumeroCaixa", 3},
                    {"Emit_CNPJ", "11111111111111"},
                    {"DataHoraEmissao", emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString()},
                    {"ChaveAut", satteste::kChave},
                    {"Dest_CNPJCPF", ""}};
  }
  void ArquivaVenda(const QDate& mes) {
    const QString pasta = ConfiguracaoSAT::PastaCFeVenda + mes.toString(QStringLiteral("yyyy/MM/"));
    QDir().mkpath(pasta);
    QFile f(pasta + QStringLiteral("CFe") + QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml"));
    // A fatal failure here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(satteste::Assinada().bytes));
  }
  void Responde7000() {
    // The key field repeats the ID inside the encoded document, kChaveCanc, which the tests expect
    // back in Chave.
    lib.Responder("CancelarUltimaVenda", "@SESSAO@|07000|0000|Cupom cancelado com sucesso.|||" +
                                             satteste::B64(Cancelado()) + "|20211022160000|CFe" + kChaveCanc +
                                             "|9.50||QR");
  }
};

}  // namespace comunicadorteste
