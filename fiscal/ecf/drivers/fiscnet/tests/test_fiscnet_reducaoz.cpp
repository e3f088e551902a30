// The last Z reduction of the FiscNET printers: both layouts of its
// fixed-width text read without a port, and the record the driver fills
// from the registers and that text.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "ImpressoraFiscNET.h"
#include "VURuECFFiscNETReducaoZ.h"
#include "VURuPlataforma.h"

namespace fiscnet_teste {
namespace {

// Tamanho characters of '0' with each field laid at its position (from 1).
std::string Texto(std::size_t Tamanho, const std::vector<std::pair<std::size_t, std::string>>& Campos) {
  std::string t(Tamanho, '0');
  for (const auto& [p, v] : Campos) t.replace(p - 1, v.size(), v);
  return t;
}

std::string Cents(long long Valor, int Largura) {
  std::string s = std::to_string(Valor);
  return std::string(static_cast<std::size_t>(Largura) - s.size(), '0') + s;
}

void Aliquota(TVURuECFAliquotas& Lista, const std::string& Indice, double Percentual, char Tipo) {
  TVURuECFAliquota* a = Lista.New();
  a->Indice = Indice;
  a->Aliquota = Percentual;
  a->SetTipo(Tipo);
}

void Comprovante(TVURuECFComprovantesNaoFiscais& Lista, const std::string& Indice) {
  auto* n = new TVURuECFComprovanteNaoFiscal();
  n->Indice = Indice;
  n->Descricao = "CNF " + Indice;
  Lista.Add(n);
}

// The fields of the short layout, with two rates after the gross sale.
std::string LayoutA() {
  return Texto(468, {{3, Cents(100000, 18)},
                     {21, Cents(100, 14)},
                     {35, Cents(200, 14)},
                     {63, Cents(50, 14)},
                     {77, "00000000012345"},
                     {155, Cents(1000, 14)},
                     {169, Cents(2000, 14)},
                     {395, Cents(300, 14)},
                     {409, Cents(400, 14)},
                     {423, Cents(500, 14)},
                     {451, "000321"},
                     {463, "150326"}});
}

class FiscNETReducaoZTexto : public ::testing::Test {
 protected:
  void SetUp() override {
    Aliquota(aliquotas, "00", 18, 'T');
    Aliquota(aliquotas, "01", 5, 'S');
    Comprovante(comprovantes, "00");
  }
  std::unique_ptr<TVURuECFDadosRZ> Ler(const std::string& T) {
    auto z = std::make_unique<TVURuECFDadosRZ>();
    fiscnet::LeDadosReducaoZ(*z, T, &aliquotas, &comprovantes);
    return z;
  }
  TVURuECFAliquotas aliquotas{true};
  TVURuECFComprovantesNaoFiscais comprovantes{true};
};

TEST_F(FiscNETReducaoZTexto, LayoutCurtoPeloTamanhoSemBrancosDoFim) {
  for (const std::string& t : {LayoutA(), LayoutA() + "  "}) {
    SCOPED_TRACE(t.size());
    const auto rz = Ler(t);
    TVURuECFDadosRZ& z = *rz;
    EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 1000);
    EXPECT_DOUBLE_EQ(z.CancelamentoICMS, 1);
    EXPECT_DOUBLE_EQ(z.DescontoICMS, 2);
    EXPECT_DOUBLE_EQ(z.AcrescimoICMS, 0.5);
    EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 123.45);
    EXPECT_DOUBLE_EQ(z.VendaLiquida, 120.45);
    EXPECT_DOUBLE_EQ(z.TotalISSQN, 0);
    EXPECT_DOUBLE_EQ(z.SubstituicaoTributariaICMS, 3);
    EXPECT_DOUBLE_EQ(z.IsentoICMS, 4);
    EXPECT_DOUBLE_EQ(z.NaoTributadoICMS, 5);
    EXPECT_EQ(z.COO, 321);
    EXPECT_EQ(z.GetDataDoMovimento(), EncodeDate(2026, 3, 15));
    EXPECT_EQ(z.DataHoraEmissao, EncodeDate(2026, 3, 15));
    ASSERT_EQ(z.TodasAliquotas().Count(), 2);
    EXPECT_DOUBLE_EQ(z.TodasAliquotas()[0]->Total, 10);
    EXPECT_DOUBLE_EQ(z.TodasAliquotas()[1]->Total, 20);
    EXPECT_EQ(z.ICMS().Count(), 1);
    EXPECT_EQ(z.ISSQN().Count(), 1);
    // The copies are the record's own: the driver's list keeps its totals.
    EXPECT_DOUBLE_EQ(aliquotas[0]->Total, 0);
    EXPECT_EQ(z.TotalizadoresNaoFiscais().Count(), 0);
  }
}

TEST_F(FiscNETReducaoZTexto, CamposQueNaoSaoNumerosFicamDesconhecidos) {
  std::string t = LayoutA();
  t.replace(2, 18, "ABCDEFGHIJKLMNOPQR");
  t.replace(154, 14, "00000000001x00");
  t.replace(450, 6, "00 321");
  t.replace(462, 6, "310226");  // no 31st of February
  const auto rz = Ler(t);
    TVURuECFDadosRZ& z = *rz;
  EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, -1);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[0]->Total, 0);
  EXPECT_EQ(z.COO, -1);
  EXPECT_EQ(z.GetDataDoMovimento(), 0);
  EXPECT_EQ(z.DataHoraEmissao, 0);
  EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 123.45);
}

TEST_F(FiscNETReducaoZTexto, LayoutLongoLeOsUltimosCamposSoQuandoOTextoOsTem) {
  struct Caso {
    std::size_t tamanho;
    int coo;
    TDateTime movimento;
    double acrescimo;
  };
  for (const Caso& c : {Caso{600, 321, EncodeDate(2026, 3, 16), 12.34}, Caso{570, 12, 0, -1}, Caso{560, -1, 0, -1}}) {
    SCOPED_TRACE(c.tamanho);
    std::string t = Texto(600, {{3, Cents(100000, 18)}, {569, "000321"}, {583, "160326"}, {589, Cents(1234, 12)}});
    if (c.tamanho == 570) t.replace(568, 2, "12");
    t.resize(c.tamanho);
    const auto rz = Ler(t);
    TVURuECFDadosRZ& z = *rz;
    EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 1000);
    EXPECT_EQ(z.COO, c.coo);
    EXPECT_EQ(z.GetDataDoMovimento(), c.movimento);
    EXPECT_DOUBLE_EQ(z.AcrescimoICMS, c.acrescimo);
    // The short layout's own figures are not made up in this one.
    EXPECT_DOUBLE_EQ(z.VendaLiquida, -1);
  }
}

TEST_F(FiscNETReducaoZTexto, LayoutLongoTotaisPelaPosicaoNaImpressoraEComprovantes) {
  aliquotas.Clear();
  Aliquota(aliquotas, "05", 18, 'T');  // first in the list, printer position 5
  Aliquota(aliquotas, "xx", 7, 'T');   // no position: its place in the list, 1
  Aliquota(aliquotas, "16", 12, 'T');  // past the sixteen fields
  Comprovante(comprovantes, "01");
  std::vector<std::pair<std::size_t, std::string>> campos = {
      {113 + 14 * 5, Cents(5555, 14)}, {113 + 14, Cents(1111, 14)}, {113, Cents(9999, 14)},
      {407, Cents(700, 14)},           {421, Cents(800, 14)},       {533, "0007"},
      {537, "00x8"}};
  const auto rz = Ler(Texto(560, campos));
    TVURuECFDadosRZ& z = *rz;
  ASSERT_EQ(z.TodasAliquotas().Count(), 3);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[0]->Total, 55.55);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[1]->Total, 11.11);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[2]->Total, 0);
  ASSERT_EQ(z.TotalizadoresNaoFiscais().Count(), 2);
  EXPECT_DOUBLE_EQ(z.TotalizadoresNaoFiscais()[0]->Total, 7);
  EXPECT_EQ(z.TotalizadoresNaoFiscais()[0]->Contador, 7);
  EXPECT_DOUBLE_EQ(z.TotalizadoresNaoFiscais()[1]->Total, 8);
  EXPECT_EQ(z.TotalizadoresNaoFiscais()[1]->Contador, 0);
  EXPECT_EQ(z.TotalizadoresNaoFiscais()[1]->Descricao, "CNF 01");
}

}  // namespace

// The record from the registers and the text, as the component shows it.
TEST_F(FiscNETPty, DadosUltimaReducaoZDosRegistradoresEDoTexto) {
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeAliquota") {
      const std::string i = p.P("CodAliquotaProgramavel");
      if (i == "0") return Resposta{0, "CodAliquotaProgramavel=0 PercentualAliquota=18,00 AliquotaICMS=t", ""};
      if (i == "1") return Resposta{0, "CodAliquotaProgramavel=1 PercentualAliquota=5,00 AliquotaICMS=f", ""};
      return Erro(8010, "ErroCMDAliquotaNaoCarregada");
    }
    if (p.verbo == "LeNaoFiscal") return Erro(8010, "ErroCMDNaoFiscalIndefinido");
    return std::nullopt;
  };
  impressora.inteiros["CRZ"] = "12";
  impressora.inteiros["CRO"] = "3";
  impressora.datas["DataReducao[12]"] = "16/03/2026";
  impressora.horas["HoraReducao[12]"] = "23:00:01";
  impressora.moedas["VendaBrutaReducao[12]"] = "99,00";
  impressora.textos["DadosUltimaReducaoZ"] = LayoutA();
  Ativar();
  const std::string r = d->GetDadosUltimaReducaoZ();
  for (const char* linha : {"NumCRZ = 000012", "NumCRO = 000003", "NumCOO = 000321", "VendaBruta = 123,45",
                            "VendaLiquida = 120,45", "GrandeTotal = 1000,00", "DataMovimento = 15/03/26",
                            "DataHoraEmissao = 15/03/26 00:00:00", "01T1800 = 10,00", "02S0500 = 20,00"})
    EXPECT_NE(r.find(std::string(linha) + "\r\n"), std::string::npos) << linha << "\n" << r;
  // The gross sale register was read, and the text replaced it.
  bool leuVendaBruta = false;
  for (const Pedido& p : impressora.Pedidos()) leuVendaBruta |= p.P("NomeDadoMonetario") == "VendaBrutaReducao[12]";
  EXPECT_TRUE(leuVendaBruta);
}

// Counters and the gross sale the printer does not answer fall back; the
// text it does not answer stops the operation.
TEST_F(FiscNETPty, DadosUltimaReducaoZSemRegistradores) {
  impressora.textos["DadosUltimaReducaoZ"] = std::string(560, '0');
  Ativar();
  std::string r;
  ASSERT_NO_THROW(r = d->GetDadosUltimaReducaoZ());
  // An unread counter is unknown, so the text leaves it out.
  EXPECT_EQ(r.find("NumCRZ"), std::string::npos) << r;
  impressora.Mudar([](Impressora& i) { i.textos.erase("DadosUltimaReducaoZ"); });
  EXPECT_THROW(d->GetDadosUltimaReducaoZ(), EVURuECFFiscNET);
}

}  // namespace fiscnet_teste
