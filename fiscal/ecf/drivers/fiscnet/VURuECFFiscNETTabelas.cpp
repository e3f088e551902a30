// The FiscNET tables: each position read with its own command (a position
// the printer has not programmed answers with its "undefined" error and is
// skipped), the day totals and counters by register, the programming verbs,
// and the rate code a sale sends.

#include <cctype>
#include <functional>

#include "VURuECFFiscNET.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fiscnet_tabelas {

// Looks at the first character alone, so "True", "t" and "T" all give 'T'. An empty text gives a
// blank, which matches none of the letters the callers compare with. The cast to unsigned char is
// needed because toupper is undefined for negative values, which accented bytes have where char is
// signed.
char Maiuscula(const std::string& Texto) {
  return Texto.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(Texto[0])));
}

// Fills Lista position by position. Posicao(i) sends the read of position i
// and adds its record; a refusal naming Vazia skips the position, any other
// failure leaves the list unloaded (the next use loads it again), without
// raising.
template <class L>
void Carrega(std::unique_ptr<L>& Lista, int De, int Ate, const std::string& Vazia,
             const std::function<void(int)>& Posicao) {
  try {
    // Both ends are read, so 0 to 15 sends sixteen commands. After a skipped position the place of
    // a record in the list no longer equals its position, which is why each record keeps its own
    // Indice.
    for (int i = De; i <= Ate; ++i) {
      try {
        Posicao(i);
      } catch (const EVURuECFFiscNET& e) {
        // The match is by error name. A refusal with another name leaves the loop for the outer
        // handler, where exceptions of other types arrive directly.
        if (e.NomeErro != Vazia) throw;
      }
    }
  } catch (const std::exception&) {
    // A table read halfway is no table: left unloaded, so the next use reads
    // it again, and the failure is told (an empty table would refuse every
    // sale as an unknown rate).
    Lista.reset();
    // The bare throw passes on the same exception, so a caller can still catch EVURuECFFiscNET and
    // read its error name and code.
    throw;
  }
}

// A number with "," or "." as its decimal separator; 0 when none.
double Numero(std::string Texto) {
  // Texto must carry no thousands separator: "18.00" becomes "18,00", but "1.234,56" would become
  // "1,234,56".
  for (char& c : Texto)
    if (c == '.') c = ',';
  return StrToFloatDef(Trim(Texto), 0);
}

// The programming methods pass -1 as Padrao, so an empty or non-numeric Posicao comes back as "no
// position given".
int PosicaoOu(const std::string& Posicao, int Padrao) { return StrToIntDef(Trim(Posicao), Padrao); }

}  // namespace fiscnet_tabelas

// ---- Rates ----

void TVURuECFFiscNET::CarregaAliquotas() {
  // The lambda below dereferences fpAliquotas, so the list has to exist once this base call
  // returns.
  TVURuECFClass::CarregaAliquotas();
  fiscnet_tabelas::Carrega(fpAliquotas, 0, 15, "ErroCMDAliquotaNaoCarregada", [this](int i) {
    Novo("LeAliquota").AddParamInteger("CodAliquotaProgramavel", i);
    Envia();
    // The reply belongs to the last Envia, so its values are copied into the record before the
    // next position is asked for.
    const TVURuECFFiscNETResposta& r = *fsFiscNETResposta;
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = r.Valor("CodAliquotaProgramavel");
    a->Aliquota = fiscnet_tabelas::Numero(r.Valor("PercentualAliquota"));
    const char icms = fiscnet_tabelas::Maiuscula(r.Valor("AliquotaICMS"));
    // A false ICMS flag (first letter F or N) marks the rate 'S', the ISS kind. Anything else, an
    // empty answer included, is 'T', ICMS.
    a->SetTipo(icms == 'F' || icms == 'N' ? 'S' : 'T');
  });
}

void TVURuECFFiscNET::LerTotaisAliquota() {
  // The register is chosen by Indice and not by place in the list: with positions 0 and 2
  // programmed, the second entry reads TotalDiaValorAliquota[2].
  TVURuECFAliquotas& lista = Aliquotas();
  for (int i = 0; i < lista.Count(); ++i)
    lista[i]->Total = LeRegistradorMoeda("TotalDiaValorAliquota[" + Trim(lista[i]->Indice) + "]");
}

void TVURuECFFiscNET::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  Tipo = static_cast<char>(std::toupper(static_cast<unsigned char>(Tipo)));
  // Any kind other than S or T, in either case, is programmed as ICMS.
  if (Tipo != 'S' && Tipo != 'T') Tipo = 'T';
  TVURuECFFiscNETComando& c = Novo("DefineAliquota");
  c.AddParamBool("AliquotaICMS", Tipo == 'T');
  c.AddParamInteger("CodAliquotaProgramavel", fiscnet_tabelas::PosicaoOu(Posicao, -1));
  // The text is built from the kind and the rate: 18 with 'T' gives "ICMS: 18%".
  c.AddParamString("DescricaoAliquota", std::string(Tipo == 'T' ? "ICMS: " : "ISS: ") + FloatToStr(Aliquota) + "%");
  c.AddParamDouble("PercentualAliquota", Aliquota);
  Envia();
  // A list already in memory gets the new rate without being read again; a null one is left alone.
  // The position comes from the printer's reply, since Posicao may have named none.
  if (fpAliquotas) {
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = fsFiscNETResposta->Valor("CodAliquotaProgramavel");
    a->Aliquota = Aliquota;
    a->SetTipo(Tipo);
  }
}

TVURuECFAliquota* TVURuECFFiscNET::AchaICMSAliquota(std::string& AliquotaICMS) {
  if (!AliquotaICMS.empty() && std::toupper(static_cast<unsigned char>(AliquotaICMS[0])) == 'T') {
    std::int32_t n = 0;
    // Reads at most two characters after the T and drops leading zeros: "T05" gives n = 5 and
    // becomes "T5". A T with no number after it is refused here, before the lookup.
    if (!TryStrToInt(AliquotaICMS.substr(1, 2), n))
      throw EVURuECFCMDInvalido(TextoNativo("Aliquota inválida: " + AliquotaICMS));
    AliquotaICMS = "T" + std::to_string(n);
  }
  // The lookup has to run before the codes are assigned below, because a text such as "-2" no
  // longer names a rate.
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
  const std::string t = UpperCase(AliquotaICMS);
  const auto comeca = [&](const char* p) { return t.rfind(p, 0) == 0; };
  // The two-letter prefixes are tested before the one-letter ones, since "FS1" also begins with
  // "F" and would get "-2" instead of "-11". A text with none of these prefixes, such as "T5",
  // keeps the value it had after the lookup.
  if (comeca("FS"))
    AliquotaICMS = "-11";
  else if (comeca("NS"))
    AliquotaICMS = "-13";
  else if (comeca("IS"))
    AliquotaICMS = "-12";
  else if (comeca("F"))
    AliquotaICMS = "-2";
  else if (comeca("I"))
    AliquotaICMS = "-3";
  else if (comeca("N"))
    AliquotaICMS = "-4";
  return r;
}

// ---- Payment forms ----

void TVURuECFFiscNET::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  fiscnet_tabelas::Carrega(fpFormasPagamentos, -2, 14, "ErroCMDFormaPagamentoIndefinida", [this](int i) {
    // Cash sits at -2, before the programmable positions.
    if (i == -1) return;
    // Position -2 is asked for first, so cash becomes entry 0 of the list. LerTotaisFormaPagamento
    // relies on that place.
    Novo("LeMeioPagamento").AddParamInteger("CodMeioPagamentoProgram", i);
    Envia();
    const TVURuECFFiscNETResposta& r = *fsFiscNETResposta;
    TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
    f->Indice = r.Valor("CodMeioPagamentoProgram");
    f->Descricao = r.Valor("NomeMeioPagamento");
    const char v = fiscnet_tabelas::Maiuscula(r.Valor("PermiteVinculado"));
    // Only an answer starting with T or Y allows linked vouchers; an empty one counts as no.
    f->PermiteVinculado = v == 'T' || v == 'Y';
  });
}

int TVURuECFFiscNET::AchaBaseTotalDia(const std::string& Registrador) {
  // The indexes are two digits: past 99 there is nothing left to try, and the
  // printer's last refusal says why.
  for (int i = 0;; ++i) {
    try {
      // The amount is dropped; what matters is whether the printer accepts the index. If [00] and
      // [01] are refused with code 11017 and [02] answers, the result is 2.
      LeRegistradorMoeda(Registrador + "[" + Digitos(i, 2) + "]");
      return i;
    } catch (const EVURuECFFiscNET& e) {
      if (e.CodRetorno != 11017 || i >= 99) throw;
    }
  }
}

void TVURuECFFiscNET::LerTotaisFormaPagamento() {
  TVURuECFFormasPagamento& lista = FormasPagamento();
  // The value 99 stands for "not searched yet". The index found is kept in the field for later
  // calls, and a search that raises leaves 99 in place, so the next call searches again.
  if (fsBaseTotalDiaMeioPagamento == 99) fsBaseTotalDiaMeioPagamento = AchaBaseTotalDia("TotalDiaMeioPagamento");
  // Cash has a register of its own, so the indexed ones start at entry 1: with a base of 2, entry
  // 1 reads [02] and entry 3 reads [04].
  for (int k = 0; k < lista.Count(); ++k)
    lista[k]->Total = k == 0 ? LeRegistradorMoeda("TotalDiaDinheiro")
                             : LeRegistradorMoeda("TotalDiaMeioPagamento[" +
                                                  Digitos(fsBaseTotalDiaMeioPagamento + k - 1, 2) + "]");
}

void TVURuECFFiscNET::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                             const std::string& Posicao) {
  TVURuECFFiscNETComando& c = Novo("DefineMeioPagamento");
  const int pos = fiscnet_tabelas::PosicaoOu(Posicao, -1);
  // Without a valid position the parameter is left out altogether, whereas ProgramaAliquota sends
  // -1. The reply then tells which position was used.
  if (pos >= 0) c.AddParamInteger("CodMeioPagamentoProgram", pos);
  c.AddParamString("DescricaoMeioPagamento", Descricao.substr(0, 80));
  c.AddParamString("NomeMeioPagamento", Descricao.substr(0, 16));
  c.AddParamBool("PermiteVinculado", PermiteVinculado);
  Envia();
  if (fpFormasPagamentos) {
    TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
    f->Indice = fsFiscNETResposta->Valor("CodMeioPagamentoProgram");
    // The entry keeps the whole text, while the printer received a name of at most 16 characters,
    // which is what a later load brings back.
    f->Descricao = Descricao;
    f->PermiteVinculado = PermiteVinculado;
  }
}

// ---- Non-fiscal vouchers ----

void TVURuECFFiscNET::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  fiscnet_tabelas::Carrega(fpComprovantesNaoFiscais, 0, 14, "ErroCMDNaoFiscalIndefinido", [this](int i) {
    Novo("LeNaoFiscal").AddParamInteger("CodNaoFiscal", i);
    Envia();
    TVURuECFComprovanteNaoFiscal* n = new TVURuECFComprovanteNaoFiscal();
    fpComprovantesNaoFiscais->Add(n);
    n->Indice = fsFiscNETResposta->Valor("CodNaoFiscal");
    n->Descricao = fsFiscNETResposta->Valor("NomeNaoFiscal");
  });
}

void TVURuECFFiscNET::LerTotaisComprovanteNaoFiscal() {
  TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
  // Works as for the payment forms: 99 means the base index is still to be found.
  if (fsBaseTotalDiaNaoFiscal == 99) fsBaseTotalDiaNaoFiscal = AchaBaseTotalDia("TotalDiaNaoFiscal");
  for (int k = 0; k < lista.Count(); ++k) {
    // There is no cash entry here, so entry 0 sits on the base itself. With a base of 3 it reads
    // TotalDiaNaoFiscal[03] and CON[03]; the total and the counter share one index.
    const std::string i = Digitos(fsBaseTotalDiaNaoFiscal + k, 2);
    lista[k]->Total = LeRegistradorMoeda("TotalDiaNaoFiscal[" + i + "]");
    lista[k]->Contador = LeRegistradorInteiro("CON[" + i + "]");
  }
}

void TVURuECFFiscNET::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                   const std::string& Posicao) {
  const char t = fiscnet_tabelas::Maiuscula(Tipo);
  TVURuECFFiscNETComando& c = Novo("DefineNaoFiscal");
  c.AddParamInteger("CodNaoFiscal", fiscnet_tabelas::PosicaoOu(Posicao, -1));
  c.AddParamString("DescricaoNaoFiscal", Descricao);
  c.AddParamString("NomeNaoFiscal", Descricao);
  // The kind is false for a Tipo starting with "-", "0" or "F" in either case, and true for the
  // rest, an empty Tipo included.
  c.AddParamBool("TipoNaoFiscal", !(t == '-' || t == '0' || t == 'F'));
  Envia();
  if (fpComprovantesNaoFiscais) {
    TVURuECFComprovanteNaoFiscal* n = new TVURuECFComprovanteNaoFiscal();
    fpComprovantesNaoFiscais->Add(n);
    n->Indice = fsFiscNETResposta->Valor("CodNaoFiscal");
    n->Descricao = Descricao;
  }
}

// ---- Managerial reports ----

void TVURuECFFiscNET::CarregaRelatoriosGerenciais() {
  TVURuECFClass::CarregaRelatoriosGerenciais();
  // Asks for twenty positions, 0 to 19, one command each.
  fiscnet_tabelas::Carrega(fpRelatoriosGerenciais, 0, 19, "ErroCMDGerencialNaoDefinido", [this](int i) {
    Novo("LeGerencial").AddParamInteger("CodGerencial", i);
    Envia();
    TVURuECFRelatorioGerencial* g = new TVURuECFRelatorioGerencial();
    fpRelatoriosGerenciais->Add(g);
    g->Indice = fsFiscNETResposta->Valor("CodGerencial");
    g->Descricao = fsFiscNETResposta->Valor("NomeGerencial");
  });
}

void TVURuECFFiscNET::LerTotaisRelatoriosGerenciais() {
  TVURuECFRelatoriosGerenciais& lista = RelatoriosGerenciais();
  // The counter is found through the Indice the printer gave, so skipped positions do not shift
  // it. Reports have a counter here but no total.
  for (int k = 0; k < lista.Count(); ++k) lista[k]->Contador = LeRegistradorInteiro("CER[" + lista[k]->Indice + "]");
}

void TVURuECFFiscNET::ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) {
  TVURuECFFiscNETComando& c = Novo("DefineGerencial");
  const int pos = fiscnet_tabelas::PosicaoOu(Posicao, -1);
  // As with payment forms, a missing or negative position is not sent, and Indice below is taken
  // from the reply.
  if (pos >= 0) c.AddParamInteger("CodGerencial", pos);
  c.AddParamString("DescricaoGerencial", Descricao);
  c.AddParamString("NomeGerencial", Descricao);
  Envia();
  if (fpRelatoriosGerenciais) {
    TVURuECFRelatorioGerencial* g = new TVURuECFRelatorioGerencial();
    fpRelatoriosGerenciais->Add(g);
    g->Indice = fsFiscNETResposta->Valor("CodGerencial");
    g->Descricao = Descricao;
  }
}
