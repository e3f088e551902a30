// The event and voiding prints: a cancellation and a voiding sent to the local
// tax authority, their processed documents read back and printed to PDF with
// the answer's values; each event type's title, bands and texts, the note's
// block taken from the key alone, and the voiding's credit line.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <functional>

#include "VURuChaveAcesso.h"
#include "VURuEnvEventoNFe.h"
#include "VURuInutNFe.h"
#include "VURuNFeDAInutRL.h"
#include "VURuNFeDANFeEventoRL.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeStatusInutilizacao.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "PdfTeste.h"
#include "apoio_servicos.h"

using namespace pdfteste;

namespace {

constexpr const char* kCNPJ = "12345678000195";

// Model 55, series 1, number 1234, issued in November 2020.
std::string ChaveNota() {
  // The note is dated November 2020 and the events January 2024, so a month of 11/20 on a page can
  // only have come from the key.
  return MontarChaveAcesso(35, kCNPJ, 1, EncodeDate(2020, 11, 10), 1234, 1, 12345678, 55);
}

// Every test shares this setup: Nota loads a note and Evento adds an event, both under the key
// from ChaveNota, so the two match. The prints go through danfe, which nfe also knows from SetUp,
// and their path is read back from danfe.
class EventosImpressos : public apoio_servicos::Servicos {
 protected:
  // The tools are checked first: GTEST_SKIP leaves SetUp at once and the test body does not run,
  // so nothing below may be moved above it that a skipped test should not do.
  void SetUp() override {
    if (!TemFerramentas()) GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    Servicos::SetUp();
    nfe.Configuracoes().Arquivos().PathEvento = pasta.Pasta() + "Eventos";
    danfe.MostraPreview = false;
    danfe.Sistema = "Quorvi Retaguarda";
    danfe.SetPathPDF(pasta.Pasta() + "pdf/");
    nfe.SetDANFE(&danfe);
  }
  TNFe& Nota() {
    TNFe& n = apoio_nfe::NovaNota(nfe, 55).NFe();
    n.Ide.nNF = 1234;
    n.infNFe.ID = "NFe" + ChaveNota();
    return n;
  }
  // Appends to the component's list instead of replacing what is there, always with sequence 1. A
  // test that wants a single event after an earlier one has to clear the list first.
  TInfEvento& Evento(TVURuTpEvento tipo) {
    TInfEvento& ev = nfe.EventoNFe().Evento.New()->InfEvento;
    ev.chNFe = ChaveNota();
    ev.CNPJ = kCNPJ;
    ev.dhEvento = EncodeDateTime(2024, 1, 16, 9, 0, 0, 0);
    ev.tpEvento = tipo;
    ev.nSeqEvento = 1;
    ev.versaoEvento = "1.00";
    return ev;
  }
  TVURuNFeDANFeRL danfe;
};

}  // namespace

TEST_F(EventosImpressos, ACancellationFromTheAuthorityPrintsTheAnswerAndTheNoteByItsKey) {
  // Never read directly, yet needed: ImprimirEVENTOPDF is called below without a note, and
  // EMITENTE and the issuer's name are expected because this one is loaded in the component. The
  // next test prints with none loaded and expects no EMITENTE.
  TNFe& nota = Nota();
  TInfEvento& ev = Evento(teCancelamento);
  ev.detEvento.nProt = "135200000000001";
  ev.detEvento.xJust = "Venda desfeita pelo cliente";
  // The lot's status 128 and the event's own 135 are different answers, and it is the event's that
  // the page must show. Its protocol ends in 101 while the nProt typed above ends in 001, so the
  // two cannot be confused on paper.
  Iniciar({.evento = {teste::AutoridadeNFe::Responder(
               teste::kEvento, teste::RetEnvEvento(128, "Lote de evento processado",
                                                   teste::RetEvento(ChaveNota(), "110111", 1, 135,
                                                                    "Evento registrado e vinculado a NF-e",
                                                                    "135200000000101")))}});
  ASSERT_TRUE(nfe.EnviarEvento(1));
  // Printed from the processed document, as a station reopening it does.
  const std::string proc = nfe.EventoNFe().Evento.Items(0)->RetInfEvento.XML;
  ASSERT_NE(proc.find("procEventoNFe"), std::string::npos);
  // Drops the event that was sent, so all that is printed below comes from the XML. The string
  // proc is a copy and had to be taken before this.
  nfe.EventoNFe().Evento.Clear();
  ASSERT_TRUE(nfe.EventoNFe().LerXMLFromString(proc));
  danfe.ImprimirEVENTOPDF();
  const std::string pdf = danfe.ArquivoPDF();
  // The name is the event type, the key and the sequence in two digits: 110111, the 44 digits,
  // then 01.
  EXPECT_EQ(pdf, pasta.Pasta() + "pdf/110111" + ChaveNota() + "01-procEventoNFe.pdf");
  const QStringList linhas = LinhasPDF(pdf);
  // The time expected is 09:00:05, not the 09:00:00 that Evento sets, so the line proves the
  // answer's registration time is printed rather than the event's own.
  for (const char* t : {"CANCELAMENTO DE NF-E", "Não possui valor fiscal. Simples representação do evento indicado abaixo.",
                        "135 - Evento registrado e vinculado a NF-e", "135200000000101", "16/01/2024 09:00:05",
                        "110111", "Cancelamento", "PRODUÇÃO", "JUSTIFICATIVA", "Venda desfeita pelo cliente",
                        "EMITENTE", "DESTINATÁRIO / REMETENTE", "RESTAURANTE EXEMPLO LTDA", "Quorvi Retaguarda"})
    EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
  // These two bands belong to the correction letter and must not appear on a cancellation.
  for (const char* t : {"CONDIÇÕES DE USO", "CORREÇÃO"}) EXPECT_FALSE(Contem(linhas, QString::fromUtf8(t))) << t;
  EXPECT_TRUE(CodigosDoPDF(pdf, 80).contains(QString::fromStdString(ChaveNota())));
  EXPECT_TRUE(Ferramenta("pdfinfo", {QString::fromStdString(pdf)}).contains("Evento - Nota fiscal nº 000.001.234"));
  (void)nota;
}

TEST_F(EventosImpressos, EachEventTypeItsTitleBandsAndTexts) {
  // One row per event type: detalhe fills only the fields that type needs, presentes must all be
  // found on the page and ausentes must not. A new type is covered by adding a row.
  struct Caso {
    const char* nome;
    TVURuTpEvento tipo;
    std::function<void(TDetEvento&)> detalhe;
    std::vector<const char*> presentes, ausentes;
  };
  const std::vector<Caso> casos = {
      {"cce", teCCe, [](TDetEvento& d) { d.xCorrecao = "Endereco de entrega;Rua Nova, 10"; },
       {"CARTA DE CORREÇÃO ELETRÔNICA", "CONDIÇÕES DE USO", "CORREÇÃO", "Endereco de entrega", "Rua Nova, 10"},
       {"JUSTIFICATIVA"}},
      {"manifestacao", teManifDestCiencia, [](TDetEvento&) {}, {"CIÊNCIA DA EMISSÃO/OPERAÇÃO", "JUSTIFICATIVA"},
       {"CONDIÇÕES DE USO", "CORREÇÃO"}},
      {"epec", teEPECNFe,
       [](TDetEvento& d) {
         // Given as bare digits and expected with its mask, 11.222.333/0001-81.
         d.dest.CNPJCPF = "11222333000181";
         d.vNF = M(1234.5);
         // The ST amount is left unset on purpose of the check: its line must still print, as
         // 0,00.
         d.vICMS = M(222.21);
       },
       {"EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", "DESCRIÇÃO", "Destinatário : 11.222.333/0001-81",
        "Valor da Nota : 1.234,50", "Valor do ICMS : 222,21", "Valor do ICMS ST: 0,00"},
       {"JUSTIFICATIVA", "CORREÇÃO"}},
      {"substituicao", teCancSubst,
       [](TDetEvento& d) {
         d.xJust = "Emitida em duplicidade";
         // A key of one repeated digit, so a run of sevens on the page can only be the replacing
         // note's key.
         d.chNFeRef = std::string(44, '7');
       },
       {"CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", "JUSTIFICATIVA", "Emitida em duplicidade", "77777777777777"}, {}},
      {"sem nome", teComprEntregaNFe, [](TDetEvento&) {}, {"NOME DO EVENTO"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Without this the events of earlier rounds would stay in the list beside the new one, and the
    // checks on absent texts would no longer speak for one type alone.
    nfe.EventoNFe().Evento.Clear();
    TInfEvento& ev = Evento(c.tipo);
    c.detalhe(ev.detEvento);
    danfe.ImprimirEVENTOPDF();  // no note loaded: the note's block comes from the key
    const QStringList linhas = LinhasPDF(danfe.ArquivoPDF());
    for (const char* t : c.presentes)
      EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
    for (const char* t : c.ausentes) EXPECT_FALSE(Contem(linhas, QString::fromUtf8(t))) << t;
    EXPECT_FALSE(Contem(linhas, "EMITENTE"));
    // Model, series, number and month as the key holds them: series 1 is padded to 001, number
    // 1234 becomes 000.001.234, and the key's year and month 2011 turn into 11/20.
    EXPECT_TRUE(Contem(linhas, "55 001 000.001.234 11/20")) << linhas.join("\n").toStdString();
    EXPECT_TRUE(Contem(linhas, QString::fromStdString(SepararChaveEmBlocos(ChaveNota()))));
    // The conditions of use are printed for the correction letter alone, so their line breaks are
    // checked only in that round.
    if (c.tipo == teCCe) {
      // Each condition after a colon and a capital I starts its own line.
      EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [](const QString& l) { return l.startsWith("I - as variaveis"); }));
      EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [](const QString& l) { return l.startsWith("II - a correcao"); }));
      EXPECT_TRUE(CodigosDoPDF(danfe.ArquivoPDF(), 80).contains(QString::fromStdString(ChaveNota())));
    }
  }
  // With the note at hand: the issuer and recipient blocks.
  TNFe& n = Nota();
  nfe.EventoNFe().Evento.Clear();
  Evento(teCCe).detEvento.xCorrecao = "Peso bruto";
  // The note is handed over here as an argument, the other way to get the issuer and recipient
  // blocks besides having one loaded.
  danfe.ImprimirEVENTOPDF(&n);
  const QStringList linhas = LinhasPDF(danfe.ArquivoPDF());
  EXPECT_TRUE(Contem(linhas, "EMITENTE"));
  EXPECT_TRUE(Contem(linhas, "RESTAURANTE EXEMPLO LTDA"));

  // The block read straight from a key.
  const auto b = TfrlDANFeEventoRLRetrato::NotaDaChave(ChaveNota());
  // NotaDaChave is static and needs neither an event nor a component. The fields come back as text
  // already padded and grouped for print.
  EXPECT_EQ(b.Modelo, "55");
  EXPECT_EQ(b.Serie, "001");
  EXPECT_EQ(b.Numero, "000.001.234");
  EXPECT_EQ(b.MesAno, "11/20");
}

TEST_F(EventosImpressos, AVoidingFromTheAuthorityPrintsTheAnswersValues) {
  Iniciar(teste::kInutilizacao,
          {teste::RetInutNFe(102, "Inutilizacao de numero homologado", kCNPJ, 10, 15, "135240000000009")});
  ASSERT_TRUE(nfe.Inutilizar(kCNPJ, "Numeracao pulada por falha no PDV", 2024, 1, 10, 15));
  // What the station keeps and prints is the processed document.
  ASSERT_TRUE(nfe.InutNFe().LerXMLFromString(nfe.WebServices().Inutilizacao().XML_ProcInutNFe()));
  danfe.Usuario = "caixa2";
  // Called on the component, which reaches the printout registered by SetDANFE; the resulting path
  // is therefore read from danfe.
  nfe.ImprimirInutilizacaoPDF();
  const std::string pdf = danfe.ArquivoPDF();
  // Only the digits of the ID go into the file name; its letters are dropped.
  EXPECT_EQ(pdf, pasta.Pasta() + "pdf/" + FiltrarDigitos(nfe.InutNFe().ID) + "-procInutNFe.pdf");
  const QStringList linhas = LinhasPDF(pdf);
  for (const char* t : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "ORGÃO", "35", "PRODUÇÃO", "NÚMERAÇÃO INUTILIZADA",
                        "10 a 15", "102 - Inutilizacao de numero homologado", "135240000000009 15/01/2024 12:30:05",
                        "Numeracao pulada por falha no PDV", "DATA E HORA DA IMPRESSÃO:",
                        "Quorvi Retaguarda - caixa2"})
    EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
  // The year 2024 is shown in two digits, and the range 10 to 15 is the one asked for and answered
  // above.
  EXPECT_TRUE(Contem(linhas, "24 65 1 10 a 15")) << linhas.join("\n").toStdString();
  // A PDF that cannot be written names no file: the name is told only once written.
  std::filesystem::create_directories(pasta.Pasta() + "pdf/bloqueado.pdf");
  // A folder now stands under this very name, so the file cannot be opened for writing and the
  // print must throw.
  danfe.SetNomeDocumento("bloqueado.pdf");
  EXPECT_ANY_THROW(nfe.ImprimirInutilizacaoPDF());
  // The earlier print had left its path here, so an empty result shows that a failed print also
  // clears the old name.
  EXPECT_EQ(danfe.ArquivoPDF(), "");
  danfe.SetNomeDocumento("");

  // The credit line, and a homologation answer.
  struct Caso {
    const char* sistema;
    const char* usuario;
    const char* credito;
  };
  // Blanks around a name are trimmed, and the separator stands only between two names: Quorvi and
  // ana give "Quorvi - ana".
  for (const Caso& c : std::vector<Caso>{{"  Quorvi  ", "", "Quorvi"}, {"", "caixa2", "caixa2"},
                                         {"", "", kCreditoPadraoInutilizacao}, {"Quorvi", "ana", "Quorvi - ana"}}) {
    danfe.Sistema = c.sistema;
    danfe.Usuario = c.usuario;
    // The layout is built anew in each round and asked for its line directly, with no PDF written.
    EXPECT_EQ(TfrmNFeDAInutRLRetrato(danfe, nfe.InutNFe(), nullptr).Credito(), QString::fromUtf8(c.credito));
  }
  // Only the answer's environment is changed, not the request's, and the text must follow it. The
  // laid-out page is enough to see that.
  nfe.InutNFe().RetInutNFe.tpAmb = taHomologacao;
  EXPECT_TRUE(PreparaRelatorio(danfe.MontarInutilizacao(nullptr)).front().Textos().contains(
      QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")));
}
