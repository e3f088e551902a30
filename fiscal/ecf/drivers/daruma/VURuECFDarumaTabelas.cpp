// The Daruma tables: rates, non-taxed totalizers, payment forms, non-fiscal
// vouchers, the linked vouchers of the FS-345/FS-315 and the managerial reports
// of the MFD family; their totals and their programming. A table entry whose
// second byte is 0xFF is a slot never programmed.

#include <algorithm>

#include "VURuECFDaruma.h"
#include "VURuECFCampos.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;

namespace {

// Entry i (from 1) of Tamanho bytes in a block.
AnsiString Entrada(const AnsiString& Bloco, int i, std::size_t Tamanho) {
  return Posicoes(Bloco, (static_cast<std::size_t>(i) - 1) * Tamanho + 1, Tamanho);
}
bool Programada(const AnsiString& Entrada) {
  return !(Entrada.size() > 1 && static_cast<unsigned char>(Entrada[1]) == 0xFF);
}
std::string Letra(int n) { return std::string(1, static_cast<char>('A' + n)); }

// Runs a load; on failure the lists it fills are left empty (nil), so the next
// use loads them again.
template <class F, class L>
void CarregaOuLimpa(F&& Carga, L&& Limpa) {
  try {
    Carga();
  } catch (...) {
    Limpa();
    throw;
  }
}

}  // namespace

// ---- Rates ----

void TVURuECFDaruma::CarregaAliquotas() {
  // A reading that fails leaves the rates unloaded: the next sale reads them
  // again instead of finding no rate at all.
  CarregaOuLimpa([&] { CarregaAliquotasDaImpressora(); }, [&] { fpAliquotas.reset(); });
}

void TVURuECFDaruma::CarregaAliquotasDaImpressora() {
  TVURuECFClass::CarregaAliquotas();
  if (fpMFD) {
    const AnsiString r = Registrador(125);
    auto taxa = [&](int i) { return vuruecf::Decimal(Posicoes(Entrada(r, i, 5), 2, 4), 2); };
    // The table ends at the last programmed rate above zero; all 16 when none is.
    int n = 16;
    for (int i = 16; i >= 1; --i)
      if (Programada(Entrada(r, i, 5)) && taxa(i) > 0) {
        n = i;
        break;
      }
    for (int i = 1; i <= n; ++i) {
      const AnsiString e = Entrada(r, i, 5);
      if (e.empty() || !Programada(e)) continue;
      TVURuECFAliquota* a = fpAliquotas->New();
      a->Indice = InteiroComZeros(i, 2);
      a->Aliquota = taxa(i);
      a->SetTipo(e[0] == '0' ? 'T' : 'S');
    }
    return;
  }
  AnsiString r = EnviaComando("\x1B\xE7");
  const std::size_t corte = FS2000() ? 3 : 1;
  r = r.size() > 2 + corte ? r.substr(2, r.size() - 2 - corte) : AnsiString();
  for (std::size_t p = 0; p < r.size(); p += 5) {
    const AnsiString e = r.substr(p, 5);
    std::int32_t v = 0;
    const double taxa = TryStrToInt(FS2000() ? Posicoes(e, 1, 4) : Posicoes(e, 2, 4), v) ? v / 100.0 : -1;
    if (taxa < 0) continue;
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = "T" + UpperCase(e.substr(0, 1));
    a->Aliquota = taxa;
    if (e[0] >= 'a' && e[0] <= 'z') a->SetTipo('S');
  }
}

void TVURuECFDaruma::LerTotaisAliquota() {
  CarregaAliquotas();
  if (fpMFD) {
    const AnsiString r = Registrador(3);
    for (int i = 0; i < fpAliquotas->Count(); ++i)
      (*fpAliquotas)[i]->Total = DinheiroEm(r, 13 * static_cast<std::size_t>(i) + 1, 13);
  } else if (Antiga345()) {
    const AnsiString r = Posicoes(EnviaComando("\x1B\xF0"), 92, AnsiString::npos);
    for (int i = 0; i < fpAliquotas->Count(); ++i)
      (*fpAliquotas)[i]->Total = DinheiroEm(r, 14 * static_cast<std::size_t>(i) + 1, 14);
  }
}

TVURuECFAliquota* TVURuECFDaruma::AchaICMSAliquota(std::string& AliquotaICMS) {
  if (!AliquotaICMS.empty() && (AliquotaICMS[0] == 'T' || AliquotaICMS[0] == 't')) {
    if (AliquotaICMS.size() > 1 && CaractereLetra(AliquotaICMS[1]))
      AliquotaICMS = "T" + AliquotaICMS.substr(0, 2);
    else
      AliquotaICMS = "T" + ZerosEsquerda(AliquotaICMS.substr(1, 2), 2);
  }
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
  if (fpMFD) {
    static const std::pair<const char*, const char*> kIndices[] = {
        {"F1", "17"},  {"F2", "18"},  {"I1", "19"},  {"I2", "20"},  {"N1", "21"},  {"N2", "22"},
        {"FS1", "23"}, {"FS2", "24"}, {"IS1", "25"}, {"IS2", "26"}, {"NS1", "27"}, {"NS2", "28"}};
    for (const auto& [codigo, indice] : kIndices)
      if (AliquotaICMS == codigo) {
        AliquotaICMS = indice;
        break;
      }
  } else if (!AliquotaICMS.empty() && (AliquotaICMS[0] == 'F' || AliquotaICMS[0] == 'I' || AliquotaICMS[0] == 'N')) {
    AliquotaICMS = AliquotaICMS.substr(0, 1) + " ";
  }
  return r;
}

void TVURuECFDaruma::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  if (FS2000()) throw EVURuECFErro(TextoNativo("ProgramaAliquota ainda não implemenado na FS2000"));
  const std::string valor = CampoNumerico("Alíquota", Aliquota, 2, 4);
  const std::string tipo = UpCase(Tipo) == 'S' ? "S" : "";
  if (fpMFD) {
    CarregaAliquotas();
    const char tipoLista = tipo == "S" ? 'S' : 'T';
    for (int i = 0; i < fpAliquotas->Count(); ++i) {
      const TVURuECFAliquota* a = (*fpAliquotas)[i];
      if (ArredondarPara(a->Aliquota, -2) == ArredondarPara(Aliquota, -2) && a->GetTipo() == tipoLista)
        throw EVURuECFErro(TextoNativo("Aliquota (" + FormatFloat("###,##0.00", Aliquota, FormatoECF()) + ") já existe."));
    }
    // The printer takes the next free slot itself; the position only tells whether there is one.
    const int posicao = StrToIntDef(Trim(Posicao), 0);
    bool livre = posicao >= 1 && posicao <= 16;
    for (int i = 1; i <= 16 && !livre; ++i) livre = AchaICMSIndice(InteiroComZeros(i, 2)) == nullptr;
    if (!livre) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Aliquotas !"));
  }
  EnviaComando("\x1B\xDC" + tipo + valor);
  CarregaAliquotas();
}

// ---- Non-taxed totalizers ----

void TVURuECFDaruma::CarregaTotalizadoresNaoTributados() {
  if (!fpMFD) {
    TVURuECFClass::CarregaTotalizadoresNaoTributados();
    return;
  }
  auto lista = std::make_unique<TVURuECFTotalizadoresNaoTributados>();
  for (const char* k : {"F1", "F2", "I1", "I2", "N1", "N2"}) lista->New()->Indice = k;
  for (const char* k : {"FS1", "FS2", "IS1", "IS2", "NS1", "NS2"}) {
    TVURuECFTotalizadorNaoTributado* t = lista->New();
    t->Indice = k;
    t->SetTipo('S');
  }
  fpTotalizadoresNaoTributados = std::move(lista);
}

void TVURuECFDaruma::LerTotaisTotalizadoresNaoTributados() {
  if (!fpMFD) {
    TVURuECFClass::LerTotaisTotalizadoresNaoTributados();
    return;
  }
  if (!fpTotalizadoresNaoTributados) CarregaTotalizadoresNaoTributados();
  const AnsiString r = Registrador(3);
  for (int i = 0; i < fpTotalizadoresNaoTributados->Count(); ++i)
    (*fpTotalizadoresNaoTributados)[i]->Total = DinheiroEm(r, 209 + 13 * static_cast<std::size_t>(i), 13);
}

// ---- Payment forms and vouchers ----

void TVURuECFDaruma::LimpaListasFPG() {
  fpFormasPagamentos.reset();
  fpComprovantesNaoFiscais.reset();
  fsCNFVinc.reset();
}

void TVURuECFDaruma::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  fsCNFVinc = std::make_unique<TVURuECFComprovantesNaoFiscais>();
  CarregaOuLimpa([&] {
    auto novaForma = [&](const std::string& Indice, const std::string& Descricao, bool Vinculado) {
      TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
      f->Indice = Indice;
      f->Descricao = Descricao;
      f->PermiteVinculado = Vinculado;
    };
    auto novoCNF = [](TVURuECFComprovantesNaoFiscais& Lista, const std::string& Indice, const std::string& Descricao,
                      bool Vinculado) {
      auto* c = new TVURuECFComprovanteNaoFiscal;
      c->Indice = Indice;
      c->Descricao = Descricao;
      c->PermiteVinculado = Vinculado;
      Lista.Add(c);
    };
    if (FS2000()) {
      const AnsiString r = EnviaComando("\x1B\xEA");
      const AnsiString formas = Posicoes(r, 721, 704), cnfs = Posicoes(r, 33, 352);
      for (int i = 1; i <= 32; ++i) {
        const AnsiString e = Entrada(formas, i, 22);
        const std::string d = Trim(Posicoes(e, 2, 17));
        if (!d.empty() && Programada(e)) novaForma(InteiroComZeros(i <= 16 ? i : i + 34, 2), d, e[0] == 'V');
      }
      for (int i = 1; i <= 16; ++i) {
        const AnsiString e = Entrada(cnfs, i, 22);
        if (!Trim(e).empty() && Programada(e)) novoCNF(*fpComprovantesNaoFiscais, Letra(i - 1), Trim(e), false);
      }
    } else if (fpMFD) {
      const AnsiString formas = Registrador(126), cnfs = Registrador(127);
      for (int i = 1; i <= 20; ++i) {
        const AnsiString f = Entrada(formas, i, 15), c = Entrada(cnfs, i, 15);
        // The first form (cash) never takes a linked voucher.
        if (!Trim(f).empty() && Programada(f)) novaForma(InteiroComZeros(i, 2), Trim(f), i != 1);
        if (!Trim(c).empty() && Programada(c)) novoCNF(*fpComprovantesNaoFiscais, InteiroComZeros(i, 2), Trim(c), false);
      }
    } else {
      const AnsiString r = EnviaComando("\x1B\xEE");
      const AnsiString cnfs = Posicoes(r, 22, 352), vinc = Posicoes(r, 374, 336), formas = Posicoes(r, 710, 288);
      for (int i = 1; i <= 16; ++i) {
        const std::string L = Letra(i - 1);
        const AnsiString f = Entrada(formas, i, 18);
        const std::string d = Trim(Posicoes(f, 2, 17));
        // An unnamed slot reads as its default name: not a form of the shop's.
        if (!d.empty() && Programada(f) && UpperCase(d) != "PAGAMENTO TIPO " + L) novaForma(L, d, f[0] == 'V');
        const AnsiString c = Entrada(cnfs, i, 22);
        if (!Trim(c).empty() && Programada(c)) novoCNF(*fpComprovantesNaoFiscais, L, Trim(Posicoes(c, 2, 21)), false);
        const AnsiString v = Entrada(vinc, i, 21);
        if (!Trim(v).empty() && Programada(v)) novoCNF(*fsCNFVinc, L, Trim(v), true);
      }
    }
  }, [&] { LimpaListasFPG(); });
}

void TVURuECFDaruma::CarregaComprovantesNaoFiscais() { CarregaFormasPagamento(); }

TVURuECFComprovantesNaoFiscais& TVURuECFDaruma::ComprovantesNaoFiscaisVinculado() {
  if (!fsCNFVinc) FormasPagamento();
  if (!fsCNFVinc) fsCNFVinc = std::make_unique<TVURuECFComprovantesNaoFiscais>();
  return *fsCNFVinc;
}

TVURuECFComprovanteNaoFiscal* TVURuECFDaruma::AchaCNFVincDescricao(const std::string& Descricao) {
  TVURuECFComprovantesNaoFiscais& l = ComprovantesNaoFiscaisVinculado();
  const std::string alvo = Trim(UpperCase(Descricao));
  for (int i = 0; i < l.Count(); ++i)
    if (Trim(UpperCase(l[i]->Descricao)) == alvo) return l[i];
  return nullptr;
}

TVURuECFComprovanteNaoFiscal* TVURuECFDaruma::AchaCNFVincIndice(const std::string& Indice) {
  TVURuECFComprovantesNaoFiscais& l = ComprovantesNaoFiscaisVinculado();
  for (int i = 0; i < l.Count(); ++i)
    if (l[i]->Indice == Indice) return l[i];
  return nullptr;
}

void TVURuECFDaruma::LerTotaisFormaPagamento() {
  TVURuECFFormasPagamento& formas = FormasPagamento();
  TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
  fsRet244.clear();
  if (fpMFD) {
    auto campo = [&](const std::string& Grupo, int i, std::size_t n) {
      return Posicoes(EnviaComando("\x1CR\xC9" + Grupo + InteiroComZeros(i, 2)), 6, n);
    };
    for (int i = 0; i < formas.Count(); ++i) formas[i]->Total = Dinheiro(campo("009", i + 1, 13));
    for (int i = 0; i < cnfs.Count(); ++i) cnfs[i]->Total = Dinheiro(campo("010", i + 1, 13));
    for (int i = 0; i < cnfs.Count(); ++i) cnfs[i]->Contador = vuruecfcampos::CampoContador(campo("011", i + 1, 4));
  } else if (FS2000()) {
    const AnsiString r = Posicoes(EnviaComando("\x1B\xED"), 163, AnsiString::npos);
    for (int i = 0; i < formas.Count(); ++i) formas[i]->Total = DinheiroEm(r, 14 * static_cast<std::size_t>(i) + 1, 14);
  } else if (Antiga345()) {
    const AnsiString r = LeRetornoStatus();
    const AnsiString totais = Posicoes(r, 50, 224), cnf = Posicoes(r, 288, 224), vinc = Posicoes(r, 618, 224);
    for (int i = 0; i < formas.Count(); ++i)
      formas[i]->Total = DinheiroEm(totais, 14 * static_cast<std::size_t>(i) + 1, 14);
    auto le = [](TVURuECFComprovantesNaoFiscais& Lista, const AnsiString& Bloco, bool Vinculado) {
      for (int i = 0; i < Lista.Count(); ++i) {
        if (Lista[i]->PermiteVinculado != Vinculado) continue;
        const AnsiString e = Posicoes(Bloco, 18 * static_cast<std::size_t>(i) + 1, 18);
        Lista[i]->Total = DinheiroEm(e, 1, 14);
        Lista[i]->Contador = vuruecfcampos::CampoContador(Posicoes(e, 15, 4));
      }
    };
    le(cnfs, cnf, false);
    le(ComprovantesNaoFiscaisVinculado(), vinc, true);
  }
}

void TVURuECFDaruma::LerTotaisComprovanteNaoFiscal() { LerTotaisFormaPagamento(); }

double TVURuECFDaruma::GetTotalNaoFiscal() {
  LerTotaisComprovanteNaoFiscal();
  double soma = 0;
  TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
  for (int i = 0; i < cnfs.Count(); ++i)
    if (!cnfs[i]->PermiteVinculado) soma += cnfs[i]->Total;
  TVURuECFComprovantesNaoFiscais& vinc = ComprovantesNaoFiscaisVinculado();
  for (int i = 0; i < vinc.Count(); ++i)
    if (vinc[i]->PermiteVinculado) soma += vinc[i]->Total;
  return ArredondarPara(soma, -2);
}

void TVURuECFDaruma::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) {
  if (FS2000()) throw EVURuECFErro(TextoNativo("ProgramaFormaPagamento ainda não implemenado na FS2000"));
  CarregaFormasPagamento();
  const std::string descricao = Trim(Descricao);
  if (AchaFPGDescricao(descricao, true, true, false))
    throw EVURuECFErro(TextoNativo("Forma de Pagamento já cadastrada"));
  const int posicao = StrToIntDef(Trim(Posicao), -1);
  const std::string semEspaco = "Não há espaço para programar novas Formas de Pagamento";
  if (fpMFD) {
    int p = posicao >= 2 && posicao <= 15 ? posicao : 0;
    for (int i = 2; i <= 20 && p == 0; ++i)
      if (!AchaFPGIndice(InteiroComZeros(i, 2))) p = i;
    if (p == 0) throw EVURuECFErro(TextoNativo(semEspaco));
    EnviaComando("\x1C" "C\xCB" + InteiroComZeros(p, 2) + CompletarDireitaAnsi(descricao, 15));
    CarregaFormasPagamento();
    return;
  }
  int n = posicao >= 0 && posicao <= 15 ? posicao : -1;
  for (int i = 0; i <= 16 && n < 0; ++i)
    if (!AchaFPGIndice(Letra(i))) n = i;
  if (n < 0 || n > 15) throw EVURuECFErro(TextoNativo(semEspaco));
  EnviaComando("\x1B\xDA" "PG" + std::string(PermiteVinculado ? "V" : "X") + Letra(n) +
               CompletarDireitaAnsi(descricao, 17));
  // The FS-345 answers the new form at once: it joins the list without a reload.
  TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
  f->Indice = Letra(n);
  f->Descricao = descricao;
  f->PermiteVinculado = PermiteVinculado;
  if (PermiteVinculado && !AchaCNFVincDescricao(descricao)) {
    std::string d = descricao;
    ProgramaComprovanteNaoFiscal(d, "V", "");
  }
}

// ---- Managerial reports (MFD family only) ----

void TVURuECFDaruma::CarregaRelatoriosGerenciais() {
  TVURuECFClass::CarregaRelatoriosGerenciais();
  CarregaOuLimpa([&] {
    if (FS2000()) throw EVURuECFErro(TextoNativo("ProgramaRelatorioGerencial ainda não implemenado na FS2000"));
    if (!fpMFD) throw EVURuECFErro(TextoNativo("ECF FS345 não suporta RelatorioGerencial"));
    const AnsiString nomes = Registrador(128), contadores = Registrador(44);
    for (int i = 1; i <= 20; ++i) {
      const AnsiString e = Entrada(nomes, i, 15);
      if (Trim(e).empty() || !Programada(e)) continue;
      auto* g = new TVURuECFRelatorioGerencial;
      g->Indice = InteiroComZeros(i, 2);
      g->Descricao = Trim(e);
      g->Contador = vuruecfcampos::CampoContador(Entrada(contadores, i, 4));
      fpRelatoriosGerenciais->Add(g);
    }
  }, [&] { fpRelatoriosGerenciais.reset(); });
}

void TVURuECFDaruma::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TVURuECFDaruma::ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) {
  CarregaRelatoriosGerenciais();
  const std::string descricao = Trim(Descricao);
  if (AchaRGDescricao(descricao, true, true))
    throw EVURuECFErro(TextoNativo("Relatório Gerencial (" + descricao + ") já existe."));
  const int posicao = StrToIntDef(Trim(Posicao), 0);
  int p = posicao >= 2 && posicao <= 20 ? posicao : 0;
  for (int i = 2; i <= 20 && p == 0; ++i)
    if (!AchaRGIndice(InteiroComZeros(i, 2))) p = i;
  if (p == 0) throw EVURuECFErro(TextoNativo("Não há espaço para programar novos RGs"));
  EnviaComando("\x1C" "C\xCD" + InteiroComZeros(p, 2) + CompletarDireitaAnsi(descricao, 15));
  CarregaRelatoriosGerenciais();
}

// ---- Non-fiscal vouchers ----

void TVURuECFDaruma::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                  const std::string& Posicao) {
  if (FS2000()) throw EVURuECFErro(TextoNativo("ProgramaComprovanteNaoFiscal ainda não implemenado na FS2000"));
  CarregaFormasPagamento();
  const std::string descricao = Trim(Descricao);
  const std::string existe = "Comprovante não fiscal (" + descricao + ") já existe.";
  if (fpMFD) {
    if (AchaCNFDescricao(descricao, true, true)) throw EVURuECFErro(TextoNativo(existe));
    const int posicao = StrToIntDef(Trim(Posicao), 0);
    int p = posicao >= 3 && posicao <= 20 ? posicao : 0;
    for (int i = 3; i <= 20 && p == 0; ++i)
      if (!AchaCNFIndice(InteiroComZeros(i, 2))) p = i;
    if (p == 0) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas CNFs"));
    EnviaComando("\x1C" "C\xCC" + InteiroComZeros(p, 2) + CompletarDireitaAnsi(descricao, 15));
  } else {
    const std::string tipo = Trim(Tipo).empty() ? "V" : UpperCase(Trim(Tipo));
    if (std::string("V+-").find(tipo) == std::string::npos)
      throw EVURuECFErro(TextoNativo("Os Tipos válidos para Daruma são:\r\nV  Comprovante Vinculado\r\n"
                                     "+  Entrada de Recursos\r\n-  Saida de Recursos"));
    const bool achou = tipo == "V" ? AchaCNFVincDescricao(descricao) != nullptr
                                   : AchaCNFDescricao(descricao, true, true) != nullptr;
    if (achou) throw EVURuECFErro(TextoNativo(existe));
    EnviaComando("\x1B\xE2" + tipo + CompletarDireitaAnsi(descricao, 21));
  }
  CarregaFormasPagamento();
}

std::string TVURuECFDaruma::IndiceFormaPagamento(const std::string& Codigo) const {
  const std::string c = Trim(Codigo);
  if (!Antiga() || c.empty() || c.size() > 2 || !std::all_of(c.begin(), c.end(), CaractereDigito)) return c;
  const int n = std::stoi(c);
  return n >= 1 && n <= 16 ? std::string(1, static_cast<char>('A' + n - 1)) : c;
}

TVURuECFFormaPagamento* TVURuECFDaruma::AchaFPGIndice(const std::string& Indice) {
  return TVURuECFClass::AchaFPGIndice(IndiceFormaPagamento(Indice));
}
