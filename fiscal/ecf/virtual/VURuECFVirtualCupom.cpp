// The emulated printer's current coupon: its entries, their text forms, the
// subtotal with its ICMS and ISSQN parts, and the subtotal discount spread.

#include "VURuECFVirtualCupom.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

Currency MoedaDeDouble(double Valor) {
  // nearbyint in the default rounding mode sends halves to the even one.
  return Currency::FromRaw(static_cast<std::int64_t>(std::nearbyint(Valor * Currency::kScale)));
}

double DoubleDeMoeda(Currency Valor) { return static_cast<double>(Valor.raw) / Currency::kScale; }

namespace {

// Every bar ends a field; a line break inside a field would split it the same way.
std::vector<std::string> Campos(const std::string& Texto) {
  std::string t = Texto;
  for (char& c : t)
    if (c == '|') c = '\n';
  TStringList l;
  l.SetText(t);
  return l.Lines;
}

std::string Num(double v) { return FloatToStr(v, FormatoECF()); }
double LeNum(const std::string& s) { return StrToFloat(s, FormatoECF()); }
int LeInt(const std::string& s) { return StrToInt(s); }

[[noreturn]] void Erro(const std::string& Mensagem) { throw EVURuECFErro(TextoNativo(Mensagem)); }

}  // namespace

// ---- Entries ----

double TVURuECFVirtualClassItemCupom::TotalBruto() const {
  return fsCupom.ECFVirtualClasse().RoundECF(Qtd * ValorUnit);
}

double TVURuECFVirtualClassItemCupom::TotalLiquido() const {
  const double bruto = TotalBruto();
  return DescAcres == 0 ? bruto : fsCupom.ECFVirtualClasse().RoundECF(bruto + DescAcres);
}

std::string TVURuECFVirtualClassItemCupom::GetAsString() const {
  return IntToStr(Sequencia) + "|" + Codigo + "|" + Descricao + "|" + Num(Qtd) + "|" + Num(ValorUnit) + "|" +
         Num(DescAcres) + "|" + Unidade + "|" + IntToStr(CodDepartamento) + "|" + IntToStr(AliqPos) + "|";
}

void TVURuECFVirtualClassItemCupom::SetAsString(const std::string& Value) {
  const auto c = Campos(Value);
  if (c.size() < 9) return;
  Sequencia = LeInt(c[0]);
  Codigo = c[1];
  Descricao = c[2];
  Qtd = LeNum(c[3]);
  ValorUnit = LeNum(c[4]);
  DescAcres = LeNum(c[5]);
  Unidade = c[6];
  CodDepartamento = LeInt(c[7]);
  AliqPos = LeInt(c[8]);
}

std::string TVURuECFVirtualClassPagamentoCupom::GetAsString() const {
  return IntToStr(PosFPG) + "|" + Num(ValorPago) + "|" + Observacao + "|";
}

void TVURuECFVirtualClassPagamentoCupom::SetAsString(const std::string& Value) {
  const auto c = Campos(Value);
  if (c.size() < 3) return;
  PosFPG = LeInt(c[0]);
  ValorPago = LeNum(c[1]);
  Observacao = c[2];
}

std::string TVURuECFVirtualClassCNFCupom::GetAsString() const {
  return IntToStr(Sequencia) + "|" + IntToStr(PosCNF) + "|" + Num(Valor) + "|" + Observacao + "|";
}

void TVURuECFVirtualClassCNFCupom::SetAsString(const std::string& Value) {
  const auto c = Campos(Value);
  if (c.size() < 4) return;
  Sequencia = LeInt(c[0]);
  PosCNF = LeInt(c[1]);
  Valor = LeNum(c[2]);
  Observacao = c[3];
}

std::string TVURuECFVirtualClassAliquotaCupom::GetAsString() const {
  return IntToStr(AliqPos) + "|" + Num(AliqValor) + "|" + Num(Total) + "|" + Num(Rateio) + "|" +
         std::string(1, Tipo) + "|";
}

void TVURuECFVirtualClassAliquotaCupom::SetAsString(const std::string& Value) {
  const auto c = Campos(Value);
  if (c.size() < 4) return;
  AliqPos = LeInt(c[0]);
  AliqValor = LeNum(c[1]);
  Total = LeNum(c[2]);
  Rateio = LeNum(c[3]);
  Tipo = c.size() >= 5 && !c[4].empty() && c[4][0] == 'S' ? 'S' : 'T';
}

// ---- Lists ----

TVURuECFVirtualClassItemCupom* TVURuECFVirtualClassItensCupom::New() {
  auto* i = new TVURuECFVirtualClassItemCupom(fsCupom);
  i->Sequencia = Count() + 1;
  Add(i);
  return i;
}

TVURuECFVirtualClassPagamentoCupom* TVURuECFVirtualClassPagamentosCupom::New() {
  auto* p = new TVURuECFVirtualClassPagamentoCupom;
  Add(p);
  return p;
}

TVURuECFVirtualClassCNFCupom* TVURuECFVirtualClassCNFsCupom::New() {
  auto* c = new TVURuECFVirtualClassCNFCupom;
  c->Sequencia = Count() + 1;
  Add(c);
  return c;
}

TVURuECFVirtualClassAliquotaCupom* TVURuECFVirtualClassAliquotasCupom::New() {
  auto* a = new TVURuECFVirtualClassAliquotaCupom;
  Add(a);
  return a;
}

TVURuECFVirtualClassAliquotaCupom* TVURuECFVirtualClassAliquotasCupom::Find(int APos) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->AliqPos == APos) return (*this)[i];
  return nullptr;
}

// ---- Coupon ----

TVURuECFVirtualClassCupom::TVURuECFVirtualClassCupom(TVURuECFVirtualClass& AECFVirtualClasse)
    : fsECFVirtualClasse(AECFVirtualClasse), fsItens(*this) {}

void TVURuECFVirtualClassCupom::Clear() {
  fsItens.Clear();
  fsPagamentos.Clear();
  fsCNF.Clear();
  fsAliquotas.Clear();
  fsTotalPago = fsSubtotalICMS = fsSubtotalISSQN = fsDescAcresSubtotalICMS = fsDescAcresSubtotalISSQN = Currency();
  ChaveDFe.clear();
}

void TVURuECFVirtualClassCupom::VerificaNumItem(int NumItem, int Quantos) const {
  if (NumItem < 1 || NumItem > Quantos) Erro("Item (" + InteiroComZeros(NumItem, 3) + ") fora da Faixa.");
}

TVURuECFVirtualClassItemCupom* TVURuECFVirtualClassCupom::VendeItem(
    const std::string& ACodigo, const std::string& ADescricao, double AQtd, double AValorUnitario,
    double ADescAcres, const TVURuECFAliquota& AAliq, const std::string& AUnidade, int ACodDepartamento) {
  if (fsCNF.Count() > 0) Erro("Cupom Não Fiscal já iniciado");
  if (fsItens.Count() >= 999) Erro("Máximo de Itens já atingido (999)");
  TVURuECFVirtualClassItemCupom* i = fsItens.New();
  i->Codigo = ACodigo;
  i->Descricao = ADescricao;
  i->Qtd = AQtd;
  i->ValorUnit = AValorUnitario;
  i->DescAcres = ADescAcres;
  i->Unidade = AUnidade;
  i->CodDepartamento = ACodDepartamento;
  i->AliqPos = AAliq.Sequencia - 1;

  const double liquido = i->TotalLiquido();
  Currency& parte = Subtotal(AAliq.GetTipo());
  parte += MoedaDeDouble(liquido);
  TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas.Find(i->AliqPos);
  if (!a) {
    a = fsAliquotas.New();
    a->AliqPos = i->AliqPos;
    a->AliqValor = AAliq.Aliquota;
    a->Tipo = AAliq.GetTipo() == 'S' ? 'S' : 'T';
  }
  a->Total += liquido;
  return i;
}

void TVURuECFVirtualClassCupom::DescAcresItem(int NumItem, double ADescAcres) {
  VerificaNumItem(NumItem, fsItens.Count());
  TVURuECFVirtualClassItemCupom* i = fsItens[NumItem - 1];
  if (i->DescAcres != 0) Erro("Item (" + InteiroComZeros(NumItem, 3) + ") já recebeu Desconto ou Acrescimo.");
  i->DescAcres = fsECFVirtualClasse.RoundECF(ADescAcres);
  if (TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas.Find(i->AliqPos)) {
    Currency& parte = Subtotal(a->Tipo);
    parte += MoedaDeDouble(i->DescAcres);
    a->Total += i->DescAcres;
  }
}

void TVURuECFVirtualClassCupom::CancelaDescontoAcrescimoItem(int NumItem, const std::string&) {
  VerificaNumItem(NumItem, fsItens.Count());
  TVURuECFVirtualClassItemCupom* i = fsItens[NumItem - 1];
  if (i->DescAcres == 0) Erro("Item (" + InteiroComZeros(NumItem, 3) + ") não possui Desconto ou Acrescimo.");
  if (TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas.Find(i->AliqPos)) {
    Currency& parte = Subtotal(a->Tipo);
    parte -= MoedaDeDouble(i->DescAcres);
    a->Total -= i->DescAcres;
  }
}

void TVURuECFVirtualClassCupom::CancelaItem(int NumItem) {
  VerificaNumItem(NumItem, fsItens.Count());
  TVURuECFVirtualClassItemCupom* i = fsItens[NumItem - 1];
  const double liquido = i->TotalLiquido();
  i->Qtd = 0;
  i->DescAcres = 0;
  // Without a rate entry (an item whose total rounded to zero, or an edited
  // memory) no subtotal part holds the item, so there is nothing to take off.
  TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas.Find(i->AliqPos);
  if (!a) return;
  Currency& parte = Subtotal(a->Tipo);
  parte -= MoedaDeDouble(liquido);
  a->Total -= liquido;
  if (a->Total <= 0) fsAliquotas.Remove(a);
}

TVURuECFVirtualClassPagamentoCupom* TVURuECFVirtualClassCupom::EfetuaPagamento(Currency AValor,
                                                                               const std::string& AObservacao,
                                                                               int APosFPG) {
  if (fsPagamentos.Count() >= 999) Erro("Máximo de Pagamentos já atingido (999)");
  const Currency v = MoedaDeDouble(fsECFVirtualClasse.RoundECF(DoubleDeMoeda(AValor)));
  TVURuECFVirtualClassPagamentoCupom* p = fsPagamentos.New();
  p->PosFPG = APosFPG;
  p->ValorPago = std::fabs(DoubleDeMoeda(v));
  p->Observacao = AObservacao;
  // The change comes in as a negative payment: kept, but not paid.
  if (v.raw > 0) fsTotalPago += v;
  return p;
}

TVURuECFVirtualClassCNFCupom* TVURuECFVirtualClassCupom::RegistraCNF(Currency AValor, const std::string& AObservacao,
                                                                     int APosCNF) {
  if (fsItens.Count() > 0) Erro("Cupom de venda já iniciado");
  TVURuECFVirtualClassCNFCupom* c = fsCNF.New();
  c->Valor = fsECFVirtualClasse.RoundECF(DoubleDeMoeda(AValor));
  c->PosCNF = APosCNF;
  c->Observacao = AObservacao;
  fsSubtotalICMS += MoedaDeDouble(c->Valor);
  return c;
}

void TVURuECFVirtualClassCupom::CancelaCNF(int NumItem) {
  VerificaNumItem(NumItem, fsCNF.Count());
  TVURuECFVirtualClassCNFCupom* c = fsCNF[NumItem - 1];
  fsSubtotalICMS -= MoedaDeDouble(c->Valor);
  c->Valor = 0;
}

void TVURuECFVirtualClassCupom::SetDescAcresSubtotal(Currency V) {
  const Currency atual = GetDescAcresSubtotal();
  if (V == atual) return;
  if (atual.raw != 0) Erro("Desconto/Acrescimo de SubTotal já foi informado");
  if (V.raw == 0 || fsAliquotas.Count() == 0) return;

  const double valor = DoubleDeMoeda(V);
  const double p = TruncarCasas(valor / DoubleDeMoeda(SubTotal()) * 100, 2);
  Currency soma;
  for (int k = 0; k < fsAliquotas.Count(); ++k) {
    TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas[k];
    a->Rateio = TruncarCasas(p / 100 * a->Total, 2);
    const Currency r = MoedaDeDouble(a->Rateio);
    Subtotal(a->Tipo) += r;
    DescAcres(a->Tipo) += r;
    soma += r;
  }
  const Currency resto = V - soma;
  if (resto.raw == 0) return;
  // The largest total takes the remainder; on a tie, the higher rate; on a
  // tie of both, the first.
  TVURuECFVirtualClassAliquotaCupom* escolhida = nullptr;
  double melhorTotal = 0, melhorAliq = 0;
  for (int k = 0; k < fsAliquotas.Count(); ++k) {
    TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas[k];
    if (a->Total > melhorTotal || (a->Total == melhorTotal && a->AliqValor > melhorAliq)) {
      escolhida = a;
      melhorTotal = a->Total;
      melhorAliq = a->AliqValor;
    }
  }
  if (!escolhida) escolhida = fsAliquotas[0];
  escolhida->Rateio = DoubleDeMoeda(MoedaDeDouble(escolhida->Rateio) + resto);
  Subtotal(escolhida->Tipo) += resto;
  DescAcres(escolhida->Tipo) += resto;
}

// ---- Memory text ----

void TVURuECFVirtualClassCupom::SaveTotaisToINI(TMemIniFile& AIni) const {
  AIni.WriteString("Variaveis", "ChaveCupom", ChaveDFe);
  AIni.WriteString("Cupom", "DescontoAcrescimo", Num(DoubleDeMoeda(fsDescAcresSubtotalICMS)));
  AIni.WriteString("Cupom", "DescontoAcrescimoISSQN", Num(DoubleDeMoeda(fsDescAcresSubtotalISSQN)));
  AIni.WriteString("Cupom", "Subtotal", Num(DoubleDeMoeda(fsSubtotalICMS)));
  AIni.WriteString("Cupom", "SubTotalISSQN", Num(DoubleDeMoeda(fsSubtotalISSQN)));
  AIni.WriteString("Cupom", "TotalPago", Num(DoubleDeMoeda(fsTotalPago)));
}

void TVURuECFVirtualClassCupom::SaveAliquotasToINI(TMemIniFile& AIni) const {
  for (int i = 0; i < fsAliquotas.Count(); ++i)
    AIni.WriteString("Cupom_Aliquotas", InteiroComZeros(i, 2), fsAliquotas[i]->GetAsString());
}

void TVURuECFVirtualClassCupom::SaveToINI(TMemIniFile& AIni) const {
  SaveTotaisToINI(AIni);
  for (int i = 0; i < fsItens.Count(); ++i)
    AIni.WriteString("Cupom_Items", InteiroComZeros(i, 3), fsItens[i]->GetAsString());
  for (int i = 0; i < fsPagamentos.Count(); ++i)
    AIni.WriteString("Cupom_Pagamentos", InteiroComZeros(i, 3), fsPagamentos[i]->GetAsString());
  for (int i = 0; i < fsCNF.Count(); ++i)
    AIni.WriteString("Cupom_Comprovantes_Nao_Fiscais", InteiroComZeros(i, 2), fsCNF[i]->GetAsString());
  SaveAliquotasToINI(AIni);
}

void TVURuECFVirtualClassCupom::SaveItemToINI(TMemIniFile& AIni, int Indice) const {
  SaveTotaisToINI(AIni);
  AIni.WriteString("Cupom_Items", InteiroComZeros(Indice, 3), fsItens[Indice]->GetAsString());
  SaveAliquotasToINI(AIni);
}

void TVURuECFVirtualClassCupom::LoadFromINI(const TMemIniFile& AIni) {
  Clear();
  ChaveDFe = AIni.ReadString("Variaveis", "ChaveCupom", "");
  fsDescAcresSubtotalICMS = MoedaDeDouble(LeNum(AIni.ReadString("Cupom", "DescontoAcrescimo", "0")));
  fsDescAcresSubtotalISSQN = MoedaDeDouble(LeNum(AIni.ReadString("Cupom", "DescontoAcrescimoISSQN", "0")));

  for (int i = 0; i <= 99; ++i) {
    const std::string k = InteiroComZeros(i, 2);
    if (!AIni.ValueExists("Cupom_Aliquotas", k)) break;
    fsAliquotas.New()->SetAsString(AIni.ReadString("Cupom_Aliquotas", k, ""));
  }
  for (int i = 0; i <= 999; ++i) {
    const std::string k = InteiroComZeros(i, 3);
    if (!AIni.ValueExists("Cupom_Items", k)) break;
    TVURuECFVirtualClassItemCupom* item = fsItens.New();
    item->SetAsString(AIni.ReadString("Cupom_Items", k, ""));
    if (item->Qtd > 0)
      if (const TVURuECFVirtualClassAliquotaCupom* a = fsAliquotas.Find(item->AliqPos))
        Subtotal(a->Tipo) += MoedaDeDouble(item->TotalLiquido());
  }
  for (int i = 0; i <= 999; ++i) {
    const std::string k = InteiroComZeros(i, 3);
    if (!AIni.ValueExists("Cupom_Pagamentos", k)) break;
    TVURuECFVirtualClassPagamentoCupom* p = fsPagamentos.New();
    p->SetAsString(AIni.ReadString("Cupom_Pagamentos", k, ""));
    // The change is the line "TROCO" of the change form (position 0, which
    // cannot pay); a payment whose own observation reads "troco" still counts.
    const bool troco = p->PosFPG == 0 && UpperCase(p->Observacao) == "TROCO";
    if (!troco) fsTotalPago += MoedaDeDouble(p->ValorPago);
  }
  for (int i = 0; i <= 99; ++i) {
    const std::string k = InteiroComZeros(i, 2);
    if (!AIni.ValueExists("Cupom_Comprovantes_Nao_Fiscais", k)) break;
    TVURuECFVirtualClassCNFCupom* c = fsCNF.New();
    c->SetAsString(AIni.ReadString("Cupom_Comprovantes_Nao_Fiscais", k, ""));
    fsSubtotalICMS += MoedaDeDouble(c->Valor);
  }
  fsSubtotalICMS += fsDescAcresSubtotalICMS;
  fsSubtotalISSQN += fsDescAcresSubtotalISSQN;
}
