// The Yanco coupon, reports, readings of the fiscal memory and tables.

#include "VURuECFYanco.h"
#include "VURuECFYancoQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace yanco_cupom {

std::string Texto(const std::string& T, int Largura) { return CompletarDireita(InicioTexto(T, Largura), Largura); }
// A rate in hundredths of a percent: digits only; an empty entry is none.
double Taxa(const AnsiString& Campo) { return Trim(Campo).empty() ? 0 : vuruecf::Decimal(Campo, 2); }

}  // namespace yanco_cupom

using yanco_cupom::Texto;

std::string TVURuECFYanco::Fixo(double Valor, double Fator, int Largura) {
  return Digitos(static_cast<std::int64_t>(ArredondarMeioPar(Valor * Fator, 0)), Largura);
}

void TVURuECFYanco::AbreCupom() {
  Envia("130", 40);
  fsNumItem = 1;
  fsEmVenda = true;
}

void TVURuECFYanco::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                              const std::string& /*Unidade*/, const std::string& TipoDescontoAcrescimo,
                              const std::string& DescontoAcrescimo, int /*CodDepartamento*/) {
  if (Qtd > 9999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 9999."));
  if (!fsEmVenda) fsNumItem = 1;
  const std::string descricao = Texto(InteiroComZeros(fsNumItem, 3) + " " + InicioTexto(Descricao, 26), 30);
  Envia("14" + Texto(Codigo, 13) + descricao + Fixo(ValorUnitario, 1000, 9) + Fixo(Qtd, 1000, 7) +
            Fixo(ValorUnitario * Qtd, 1000, 12) + AliquotaECF + "0",
        12);
  ++fsNumItem;
  fsEmVenda = true;
  if (ValorDescontoAcrescimo > 0) {
    const bool desconto = DescontoAcrescimo == "D";
    if (TipoDescontoAcrescimo == "%")
      Envia("18" + std::string(12, '0') + Fixo(ValorDescontoAcrescimo, 100, 4) + (desconto ? "1" : "3"));
    else
      Envia("18" + Fixo(ValorDescontoAcrescimo, 1000, 12) + "0000" + (desconto ? "0" : "2"));
  }
}

void TVURuECFYanco::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (fsEmPagamento) return;
  if (DescontoAcrescimo != 0)
    Envia("1B" + Fixo(std::fabs(DescontoAcrescimo), 1000, 13) + "0000" + (DescontoAcrescimo < 0 ? "0" : "2"));
  fsEmPagamento = true;
  SomaTotalPago(0);
}

void TVURuECFYanco::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& /*Observacao*/,
                                    bool /*ImprimeVinculado*/, int /*CodMeioPagamento*/) {
  Envia("15" + CodFormaPagto + Fixo(Valor, 1000, 13), 10);
  SomaTotalPago(Valor);
  fsEmPagamento = true;
}

void TVURuECFYanco::FechaCupom(const AnsiString& Observacao, int /*IndiceBMP*/) {
  std::string obs = Observacao;
  obs.erase(std::remove(obs.begin(), obs.end(), '\n'), obs.end());
  Envia("1600" + Texto(obs, 168), 40);
  fsEmVenda = false;
  fsEmPagamento = false;
  SomaTotalPago(0);
  fpDevice->Limpar();
}

void TVURuECFYanco::CancelaCupom(int /*NumCOOCancelar*/) {
  Envia(StatusEm(11) == '1' ? "1E" : "1D", 40);
  // The state follows the printer: a coupon cancelled in its payment phase
  // leaves the printer free, and the next coupon must open.
  fsEmPagamento = false;
  const TVURuECFEstado estado = GetEstado();
  fsEmVenda = estado == estVenda;
  fsEmPagamento = estado == estPagamento;
  if (!fsEmPagamento) SomaTotalPago(0);
}

void TVURuECFYanco::CancelaItemVendido(int NumItem) { Envia("35" + Digitos(NumItem, 3) + std::string(20, ' ')); }

void TVURuECFYanco::AbreGaveta() {
  Envia("26");
  vuruecf::Pausa(100);
}

void TVURuECFYanco::LeituraX() {
  if (StatusEm(3) == '3')
    Envia("121", 40);
  else
    Envia("241" + Texto(Operador, 13), 40);
}

void TVURuECFYanco::ReducaoZ(TDateTime /*DataHora*/) { Envia("221" + Texto(Operador, 13), 40); }

void TVURuECFYanco::AbreRelatorioGerencial(int /*Indice*/) {
  if (StatusEm(3) == '3')
    Envia("120", 40);
  else
    Envia("240" + std::string(13, ' '), 40);
}

void TVURuECFYanco::LinhaRelatorioGerencial(const AnsiString& Linha, int /*IndiceBMP*/) {
  Envia("2A0" + Texto(Linha, 46));
}

void TVURuECFYanco::AbreCupomVinculado(const std::string& /*COO*/, const std::string& CodFormaPagto,
                                       const std::string& /*CodComprovanteNaoFiscal*/, double /*Valor*/) {
  if (!AchaFPGIndice(CodFormaPagto))
    throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
  Envia("132", 40);
}

void TVURuECFYanco::LinhaCupomVinculado(const AnsiString& Linha) { Envia("2B0" + Texto(Linha, 46)); }

void TVURuECFYanco::FechaRelatorio() {
  if (StatusEm(11) == '2')
    Envia("1600" + std::string(168, ' '), 40);
  else
    Envia("2C", 40);
}

void TVURuECFYanco::MudaHorarioVerao() { Envia(GetHorarioVerao() ? "080" : "081"); }

void TVURuECFYanco::MudaHorarioVerao(bool EHorarioVerao) {
  if (EHorarioVerao != GetHorarioVerao()) MudaHorarioVerao();
}

void TVURuECFYanco::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool /*Simplificada*/) {
  const int dias = static_cast<int>(std::fabs(std::trunc(DataFinal) - std::trunc(DataInicial)));
  Envia("28" + FormatDateTime("ddmmyy", DataInicial, FormatoBrasileiro()) +
            FormatDateTime("ddmmyy", DataFinal, FormatoBrasileiro()) + "00000000" + "0",
        dias + 10);
}

void TVURuECFYanco::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool /*Simplificada*/) {
  Envia("28000000000000" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + "1",
        ReducaoFinal - ReducaoInicial + 10);
}

void TVURuECFYanco::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                               bool /*Simplificada*/) {
  Linhas.SetText(Envia("2F", GetTimeOut() + (ReducaoFinal - ReducaoInicial) / 5));
}

void TVURuECFYanco::IdentificaOperador(const std::string& Nome) { Envia("11" + Nome); }

// ---- Tables ----

void TVURuECFYanco::CarregaAliquotas() {
  // Read before the list is replaced: a failed read leaves the rates
  // unloaded, so the next use reads them again.
  const AnsiString t = Envia("2E").substr(0, 80);
  TVURuECFClass::CarregaAliquotas();
  for (int n = 1; n <= 13; ++n) {
    const std::size_t pos = static_cast<std::size_t>(5 * n - 3);
    const double v = pos <= t.size() ? yanco_cupom::Taxa(t.substr(pos - 1, 4)) : 0;
    if (v <= 0) continue;
    auto a = std::make_unique<TVURuECFAliquota>();
    a->Indice = InteiroComZeros(n, 2);
    a->Aliquota = v;
    fpAliquotas->Add(a.release());
  }
}

void TVURuECFYanco::LerTotaisAliquota() {
  if (!ListaAliquotas()) CarregaAliquotas();
  TVURuECFAliquotas& lista = *ListaAliquotas();
  for (int k = 0; k < lista.Count(); ++k) lista[k]->Total = Valor("34" + InteiroComZeros(k + 54, 3));
}

TVURuECFAliquota* TVURuECFYanco::AchaICMSAliquota(std::string& AliquotaICMS) {
  // 14, 15 and 16 are the ICMS totalizers; the printer has no ISSQN ones.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(AliquotaICMS, fpModeloStr)) {
    AliquotaICMS = k == 'F' ? "14" : k == 'I' ? "15" : "16";
    return nullptr;
  }
  const char k = AliquotaICMS.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(AliquotaICMS[0])));
  if (k == 'T') {
    AliquotaICMS = ZerosEsquerda(AliquotaICMS.substr(1, 2), 2);
    return nullptr;
  }
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFYanco::CarregaFormasPagamento() {
  const AnsiString e = Envia("2E");
  const AnsiString t = e.size() >= 98 ? e.substr(97) : AnsiString();
  TVURuECFClass::CarregaFormasPagamento();
  for (int n = 1; n <= 30; ++n) {
    const std::size_t pos = static_cast<std::size_t>(15 * n - 14);
    const std::string d = pos <= t.size() ? Trim(t.substr(pos - 1, 15)) : std::string();
    if (d.empty() || d == "---") continue;
    auto f = std::make_unique<TVURuECFFormaPagamento>();
    f->Indice = InteiroComZeros(n, 2);
    f->Descricao = d;
    fpFormasPagamentos->Add(f.release());
  }
}
