// The emulated printer's tables: they live in its memory, so loading one
// reloads the memory, and programming an entry appends it and saves.

#include <cctype>

#include "VURuECFVirtual.h"
#include "VURuECFVirtualInterno.h"

using namespace vuruecfvirtual;

namespace {

// A programmed description as the memory keeps it: no field separator or line
// break, trimmed, at most 20 characters; nothing left is refused.
std::string DescricaoProgramada(const std::string& Descricao) {
  const std::string d = InicioTexto(Trim(TextoMemoria(Descricao)), 20);
  if (d.empty()) Recusa("Descrição não pode ser vazia");
  return d;
}

template <class Lista>
bool ExisteDescricao(const Lista& l, const std::string& Descricao) {
  const std::string alvo = UpperCase(Descricao);
  for (int i = 0; i < l.Count(); ++i)
    if (UpperCase(Trim(l[i]->Descricao)) == alvo) return true;
  return false;
}

}  // namespace

void TVURuECFVirtualClass::VerificaEspacoTabela(int Quantos, int ProximoIndice, const std::string& Tabela) {
  // The memory text keys a table by two digits ("00" to "99"), and an index of
  // three digits would be cut to two and repeat an existing one.
  if (Quantos >= 100 || ProximoIndice > 99) Recusa("Tabela de " + Tabela + " cheia");
}

void TVURuECFVirtualClass::CarregaAliquotas() {
  LogaNome("CarregaAliquotas");
  LeArqINI();
}
void TVURuECFVirtualClass::LerTotaisAliquota() {
  LogaNome("LerTotaisAliquota");
  CarregaAliquotas();
}
void TVURuECFVirtualClass::CarregaFormasPagamento() {
  LogaNome("CarregaFormasPagamento");
  LeArqINI();
}
void TVURuECFVirtualClass::LerTotaisFormaPagamento() {
  LogaNome("LerTotaisFormaPagamento");
  CarregaFormasPagamento();
}
void TVURuECFVirtualClass::CarregaRelatoriosGerenciais() {
  LogaNome("CarregaRelatoriosGerenciais");
  LeArqINI();
}
void TVURuECFVirtualClass::LerTotaisRelatoriosGerenciais() {
  LogaNome("LerTotaisRelatoriosGerenciais");
  CarregaRelatoriosGerenciais();
}
void TVURuECFVirtualClass::CarregaComprovantesNaoFiscais() {
  LogaNome("CarregaComprovantesNaoFiscais");
  LeArqINI();
}
void TVURuECFVirtualClass::LerTotaisComprovanteNaoFiscal() {
  LogaNome("LerTotaisComprovanteNaoFiscal");
  CarregaComprovantesNaoFiscais();
}

TVURuECFAliquota* TVURuECFVirtualClass::AchaICMSAliquota(std::string& AliquotaICMS) {
  LogaComando();
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFVirtualClass::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  LogaComando();
  Tipo = static_cast<char>(std::toupper(static_cast<unsigned char>(Tipo)));
  if (!ListaAliquotas()) CarregaAliquotas();
  TVURuECFAliquotas& lista = *ListaAliquotas();
  // The rate record reads a blank as ICMS; so does the search.
  const char tipo = Tipo == ' ' ? 'T' : Tipo;
  for (int i = 0; i < lista.Count(); ++i)
    if (ArredondarPara(lista[i]->Aliquota, -2) == ArredondarPara(Aliquota, -2) && lista[i]->GetTipo() == tipo)
      return;
  VerificaEspacoTabela(lista.Count(), lista.Count() + 1, "Alíquotas");
  Protegido([&] {
    auto* a = new TVURuECFAliquota();
    try {
      a->Indice = InteiroComZeros(lista.Count() + 1, 2);
      a->Aliquota = Aliquota;
      a->SetTipo(Tipo);
    } catch (...) {
      delete a;
      throw;
    }
    lista.Add(a);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                                  const std::string&) {
  LogaComando();
  Descricao = DescricaoProgramada(Descricao);
  if (!ListaFormasPagamento()) CarregaFormasPagamento();
  TVURuECFFormasPagamento& lista = *ListaFormasPagamento();
  if (ExisteDescricao(lista, Descricao)) return;
  // A form's index is its position: "02" after "00" and "01".
  VerificaEspacoTabela(lista.Count(), lista.Count(), "Formas de Pagamento");
  Protegido([&] {
    TVURuECFFormaPagamento* f = lista.New();
    f->Indice = InteiroComZeros(lista.Count() - 1, 2);
    f->Descricao = Descricao;
    f->PermiteVinculado = PermiteVinculado;
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::ProgramaRelatorioGerencial(std::string& Descricao, const std::string&) {
  LogaComando();
  Descricao = DescricaoProgramada(Descricao);
  if (!ListaRelatoriosGerenciais()) CarregaRelatoriosGerenciais();
  TVURuECFRelatoriosGerenciais& lista = *ListaRelatoriosGerenciais();
  if (ExisteDescricao(lista, Descricao)) return;
  VerificaEspacoTabela(lista.Count(), lista.Count() + 1, "Relatórios Gerenciais");
  Protegido([&] {
    auto* r = new TVURuECFRelatorioGerencial();
    r->Indice = InteiroComZeros(lista.Count() + 1, 2);
    r->Descricao = Descricao;
    lista.Add(r);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                        const std::string&) {
  LogaComando();
  if (!ListaComprovantesNaoFiscais()) CarregaComprovantesNaoFiscais();
  Descricao = DescricaoProgramada(Descricao);
  std::string tipo = UpperCase(Tipo);
  if (tipo.empty()) tipo = "V";
  TVURuECFComprovantesNaoFiscais& lista = *ListaComprovantesNaoFiscais();
  if (ExisteDescricao(lista, Descricao)) return;
  VerificaEspacoTabela(lista.Count(), lista.Count() + 1, "Comprovantes Não Fiscais");
  Protegido([&] {
    auto* c = new TVURuECFComprovanteNaoFiscal();
    c->Indice = InteiroComZeros(lista.Count() + 1, 2);
    c->Descricao = Descricao;
    c->PermiteVinculado = tipo == "V";
    lista.Add(c);
    GravaArqINI();
  });
}
