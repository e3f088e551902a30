// The DataRegis driver on the scripted printer: the exchange on the port
// (status request, refusals, stray bytes), activation and the state file's
// name, the printer state, and the receipt with its sale state file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ImpressoraDataRegis.h"

namespace dataregis_teste {

namespace {
std::string Descricao(const std::string& Texto) { return CompletarDireita(Texto, 36); }
std::string LerArquivo(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
std::string Rodape(const std::string& Linha) {
  std::string r = "SS" + CompletarDireita(Linha, 40);
  for (int i = 0; i < 5; ++i) r += "N" + std::string(40, ' ');
  return r;
}
}  // namespace

class DataRegisCupom : public DataRegisNaPorta {};

// The outcome of a command comes in the status asked for with the sequence
// number two above the command's; its sixth character is the return code.
TEST_F(DataRegisCupom, StatusPedidoDuasSequenciasAdiante) {
  Preparar("01.05");
  d->AbreGaveta();
  const auto seq = impressora->ComSequencia();
  ASSERT_GE(seq.size(), 2u);
  EXPECT_EQ(seq[0].first, "N");
  EXPECT_EQ(seq[1].first, "R");
  int esperado = seq[0].second + 2;
  if (esperado > 250) esperado -= 250;
  EXPECT_EQ(seq[1].second, esperado);
}

TEST_F(DataRegisCupom, RecusasDaImpressora) {
  Preparar("01.05");
  const std::string prefixo = "Erro retornado pela Impressora: DataRegis\n\n";
  impressora->Erro("N", 'Q');
  EXPECT_EQ(Mensagem([&] { d->AbreGaveta(); }), prefixo + "Erro Código (Q)");
  impressora->Erro("N", 'N');
  EXPECT_THROW(d->AbreGaveta(), EVURuECFSemResposta);
  // Paper out goes to the paper handling: ignored here, the command ends normally.
  d->IgnorarErroSemPapel = true;
  impressora->Erro("N", 'P');
  EXPECT_NO_THROW(d->AbreGaveta());
  // A first byte that is none of EOT, ACK or data is no answer.
  impressora->Cru("N", "\x15\r");
  EXPECT_EQ(Mensagem([&] { d->AbreGaveta(); }), prefixo + "Resposta do ECF inválida");
  // Data of another command than the one sent.
  impressora->Cru("d", "\x08\r" + Bloco('C', "18/12/26 10:00"));
  EXPECT_EQ(Mensagem([&] { d->GetNumCupom(); }), prefixo + "Resposta do ECF inválida");
  // A status too short to hold the code.
  impressora->Cru("N", "\x06\r");
  impressora->Cru("R", Bloco('R', "LSN"));
  EXPECT_EQ(Mensagem([&] { d->AbreGaveta(); }), prefixo + "Não foi possivel detectar o Erro");
}

TEST_F(DataRegisCupom, AtivacaoFixaArquivoDeEstadoEEstado) {
  Preparar("01.05", " 12");
  EXPECT_EQ(d->GetNumVersao(), "01.05");
  EXPECT_EQ(d->ArqINI(), pasta.string() + "/VURuECFDataRegis012.ini");
  const std::pair<char, TVURuECFEstado> casos[] = {
      {'X', estBloqueada}, {'O', estRequerZ},   {'A', estRequerX}, {'F', estPagamento}, {'V', estVenda},
      {'R', estRelatorio}, {'L', estLivre},     {'I', estNaoFiscal}, {'?', estDesconhecido}};
  for (const auto& [letra, estado] : casos) {
    impressora->Estado(letra);
    EXPECT_EQ(d->GetEstado(), estado) << letra;
  }
  d->Desativar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
}

// A receipt on a 05/06 printer: the three item letters, the unit index, the
// footer's six groups and the subtotal's discount carried by the payment.
TEST_F(DataRegisCupom, CupomGeracao05) {
  Preparar("01.05");
  d->AbreCupom();
  d->VendeItem("123", "PRODUTO", "T01", 1.5, 2.50, 10, "UN", "%", "D", 0);
  EXPECT_NE(LerArquivo(d->ArqINI()).find("TotalAcumulado=3,75"), std::string::npos);
  d->VendeItem("7891", "QUILO", "T01", 1, 1.255, 0, "KG", "$", "D", 0);
  d->VendeItem("1", "VALOR", "T02", 1, 10.00, 0.50, "XX", "$", "D", 0);
  d->SubtotalizaCupom(-1.00, "OBRIGADO");
  d->EfetuaPagamento("01", 20, "troco", false, 0);
  // The discount went with the payment: the amount paid counts it.
  EXPECT_EQ(d->GetTotalPago(), 21);
  d->FechaCupom("", 0);
  std::vector<std::string> operacoes;
  for (const auto& c : impressora->Comandos())
    if (c != "l" && c != "m" && c != "C") operacoes.push_back(c);
  EXPECT_EQ(operacoes, (std::vector<std::string>{
                           "A" + Descricao("000123 001 PRODUTO") + "T01" + "001500" + "000000250" + "1000" + "01",
                           "a" + Descricao("007891 002 QUILO") + "T01" + "001000" + "000001255" + "0000" + "A" + "02",
                           "A" + Descricao("000001 003 VALOR") + "T02" + "001000" + "000001000" + "0500" + "01",
                           Rodape("OBRIGADO"),
                           "c01" + std::string("00000000002000") + "00000000000100" + "D"}));
  EXPECT_EQ(d->GetNumUltItem(), 0);
}

// A generation 03 printer: no unit index, the payment's observation field.
TEST_F(DataRegisCupom, CupomGeracao03) {
  Preparar("01.03");
  d->VendeItem("123", "PRODUTO", "T01", 2, 1.00, 0, "UN", "$", "A", 0);
  d->EfetuaPagamento("02", 2, "obs", false, 0);
  std::vector<std::string> operacoes;
  for (const auto& c : impressora->Comandos())
    if (c != "PS") operacoes.push_back(c);
  EXPECT_EQ(operacoes, (std::vector<std::string>{
                           "v" + Descricao("000123 001 PRODUTO") + "T01" + "002000" + "000000100" + "0000",
                           "D02" + CompletarDireita("obs", 18) + "00000000000200"}));
}

TEST_F(DataRegisCupom, ItemRecusadoAntesDeEnviar) {
  Preparar("01.05");
  EXPECT_THROW(d->VendeItem("1", "X", "T01", 1000, 1, 0, "UN", "$", "D", 0), EVURuECFCMDInvalido);
  impressora->Dados("m", {"02KG"});
  d->CarregaUnidadesMedida();
  EXPECT_EQ(Mensagem([&] { d->VendeItem("1", "X", "T01", 1, 1, 0, "LT", "$", "D", 0); }),
            "Unidade de Medida não cadastrada");
  EXPECT_TRUE(impressora->Comandos() == std::vector<std::string>{"m"});
  EXPECT_EQ(d->GetNumUltItem(), 0);
}

// The sale survives a restart: a new driver on the same printer in a sale
// finds the items in the state file and can cancel one of them.
TEST_F(DataRegisCupom, ReinicioNoMeioDaVendaRestauraItens) {
  Preparar("01.05");
  d->VendeItem("1", "UM", "T01", 1, 1.00, 0, "UN", "$", "D", 0);
  d->VendeItem("2", "DOIS", "T01", 1, 2.00, 0, "UN", "$", "D", 0);
  const std::string segundo = d->ItensCupom()[1];
  impressora->Subtotal(300);
  Ligar();
  ASSERT_EQ(d->GetNumUltItem(), 2);
  d->CancelaItemVendido(2);
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"b" + segundo, "C"}));
  EXPECT_EQ(Mensagem([&] { d->CancelaItemVendido(3); }), "Item (003) não encontrado");
}

TEST_F(DataRegisCupom, ArquivoDeOutraImpressoraIgnorado) {
  Preparar("01.05");
  d->VendeItem("1", "UM", "T01", 1, 1.00, 0, "UN", "$", "D", 0);
  // Another printer on the same number: its serial differs.
  std::string texto = LerArquivo(d->ArqINI());
  TrocarTodasOcorrencias(texto, "NumSerie=123456", "NumSerie=999999");
  GravarArquivoInteiro(d->ArqINI(), texto);
  Ligar();
  EXPECT_EQ(d->GetNumUltItem(), 0);
}

// Once payment began no item is kept, in memory or in the file.
TEST_F(DataRegisCupom, PagamentoNaoGuardaItens) {
  Preparar("01.05");
  d->VendeItem("1", "UM", "T01", 1, 5.00, 0, "UN", "$", "D", 0);
  d->EfetuaPagamento("01", 2, "", false, 0);
  EXPECT_EQ(d->GetNumUltItem(), 0);
  const std::string texto = LerArquivo(d->ArqINI());
  EXPECT_EQ(texto.find("000="), std::string::npos);
  EXPECT_NE(texto.find("TotalPago=2"), std::string::npos);
  EXPECT_EQ(Mensagem([&] { d->CancelaItemVendido(1); }), "Item (001) não encontrado");
  EXPECT_EQ(Mensagem([&] { d->SubtotalizaCupom(0, ""); }), "SubTotalizaCupom já efetuado");
}

TEST_F(DataRegisCupom, CancelaCupom) {
  Preparar("01.05");
  // In a sale with a zero subtotal: paid with 0 and no "F".
  impressora->Estado('V');
  d->CancelaCupom(0);
  std::vector<std::string> c = impressora->Comandos();
  EXPECT_EQ(std::count(c.begin(), c.end(), "D00" + std::string(14, '0')), 1);
  EXPECT_EQ(std::count(c.begin(), c.end(), "F"), 0);
  // In a sale with something to cancel: paid, then "F".
  impressora->Limpar();
  impressora->Estado('V');
  impressora->Subtotal(250);
  d->CancelaCupom(0);
  c = impressora->Comandos();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(std::count(c.begin(), c.end(), "D0000000000000250"), 1);
  EXPECT_EQ(c.back(), "F");
  // Free: only "F".
  impressora->Limpar();
  d->CancelaCupom(0);
  EXPECT_EQ(impressora->Comandos(), std::vector<std::string>{"F"});
}

TEST_F(DataRegisCupom, NaoFiscal) {
  Preparar("01.05");
  d->NaoFiscalCompleto("91", 12.34, "01", "", 0);
  EXPECT_EQ(impressora->Comandos(),
            (std::vector<std::string>{"A" + std::string(36, '_') + "91" + "001000" + "000001234" + "000000",
                                      "D01" + std::string("00000000001234")}));
  EXPECT_EQ(Mensagem([&] { d->RegistraItemNaoFiscal("12", 1, ""); }), "CodCnf fora da faixa permitida de 90 a 99");
  // A discount the printer cannot give is refused, not dropped; none is silent.
  EXPECT_THROW(d->SubtotalizaNaoFiscal(-1, ""), EVURuECFCMDInvalido);
  d->AbreNaoFiscal("", "", "");
  EXPECT_NO_THROW(d->SubtotalizaNaoFiscal(0, ""));
  EXPECT_THROW(d->CancelaNaoFiscal(), EVURuECFErro);
}

}  // namespace dataregis_teste
