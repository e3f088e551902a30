// The Schalter tables: rates, payment forms and non-fiscal vouchers read
// entry by entry into the contract's lists, their programming, and the
// driver's own reading of a rate text before a sale.

#include <cctype>

#include "VURuECFJanelas.h"
#include "VURuECFSchalter.h"
#include "VURuECFSchalterQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace schalter_tabelas {

AnsiString Texto(const std::string& T, int N) { return TextoParaBytesAnsi(CompletarDireita(T, N)); }
std::string Digitos(std::int64_t V, int N) { return InteiroComZeros(V, N); }

// The entry a programming command writes: Posicao when it is one of the
// table's, else the first free one (Ultima + 1 when there is none).
template <class Livre>
int Entrada(const std::string& Posicao, int Ultima, Livre&& EstaLivre) {
  // A valid Posicao is returned without asking EstaLivre, so a caller can name an entry already in
  // use. With Ultima 15, "05" gives 5, while "" or "20" starts the search. EstaLivre receives the
  // two-digit form, such as "07", in which the lists keep Indice.
  int pos = -1;
  if (TryStrToInt(Trim(Posicao), pos) && pos >= 0 && pos <= Ultima) return pos;
  for (pos = 0; pos <= Ultima; ++pos)
    if (EstaLivre(Digitos(pos, 2))) return pos;
  return Ultima + 1;
}

}  // namespace schalter_tabelas

// ---- Rates ----

void TVURuECFSchalter::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  vuruecf::CarregaOuDescarta(fpAliquotas, [&](TVURuECFAliquotas& lista) {
    using namespace schalter::aliquota;
    for (int entrada = 0; entrada <= 15; ++entrada) {
      // The request is the command byte and a two-digit entry: E1 followed by "05" asks for entry
      // 5.
      const AnsiString r = Envia(AnsiString(1, Comando) + schalter_tabelas::Digitos(entrada, 2), Tamanho);
      // The bare Valor is the field's position from schalter::aliquota; schalter::Valor is the
      // function that reads it.
      const double valor = schalter::Valor(r, Valor);
      // Entries without a rate are skipped, so the list can have gaps and an item must be
      // identified by its Indice, not by its place in the list.
      if (valor <= 0) continue;
      auto a = std::make_unique<TVURuECFAliquota>();
      a->Indice = schalter_tabelas::Digitos(entrada, 2);
      a->Aliquota = valor;
      a->Total = schalter::Valor(r, Total);
      if (schalter::Campo(r, Tipo) == "S") a->SetTipo('S');
      lista.Add(a.release());
    }
  });
}

// Each total comes in the same block as its rate, so refreshing the totals means reading all
// sixteen entries again.
void TVURuECFSchalter::LerTotaisAliquota() { CarregaAliquotas(); }

// F, I and N name the printer's ICMS substitution, exemption and non-taxed
// totalizers; the same letters followed by S are the ISSQN ones, which this
// printer has no totalizer for, so they are refused rather than booked as ICMS.
TVURuECFAliquota* TVURuECFSchalter::AchaICMSAliquota(std::string& AliquotaICMS) {
  const std::string texto = AliquotaICMS;
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(texto, fpModeloStr)) {
    const bool de3 = VersaoNumero() >= 3;
    // The totalizer code goes back through the reference, and the null result means there is no
    // rate entry to point to. The codes depend on the version: "I" becomes "17" from version 3 on
    // and "13" below it.
    AliquotaICMS = k == 'F' ? (de3 ? "16" : "12") : k == 'I' ? (de3 ? "17" : "13") : (de3 ? "18" : "14");
    return nullptr;
  }
  const char k = texto.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
  // Brings the index to two digits before the base class searches: "t5" becomes "T05".
  if (k == 'T') AliquotaICMS = "T" + ZerosEsquerda(texto.substr(1, 2), 2);
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFSchalter::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  // The rate travels as hundredths in four digits, 17.5 as "1750". Rounding comes before the cast
  // because 4.35 * 100 falls just under 435 in binary floating point and would be cut to 434.
  const std::string valor =
      schalter_tabelas::Digitos(static_cast<std::int64_t>(ArredondarMeioPar(Aliquota * 100, 0)), 4);
  const char tipo = std::toupper(static_cast<unsigned char>(Tipo)) == 'S' ? 'S' : 'T';
  // Reloads first, so that the search for a free entry works on what the printer holds now.
  CarregaAliquotas();
  const int entrada = schalter_tabelas::Entrada(Posicao, 15, [&](const std::string& i) { return !AchaICMSIndice(i); });
  if (entrada > 15) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Aliquotas"));
  // Entry 3 at 17.5 is sent as a double quote followed by 03T1750. The list receives the new rate
  // after the command, so an exception from Envia adds nothing to it.
  Envia("\"" + schalter_tabelas::Digitos(entrada, 2) + tipo + valor);
  auto a = std::make_unique<TVURuECFAliquota>();
  a->Indice = schalter_tabelas::Digitos(entrada, 2);
  a->Aliquota = Aliquota;
  a->SetTipo(tipo);
  fpAliquotas->Add(a.release());
}

// ---- Payment forms ----

void TVURuECFSchalter::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  vuruecf::CarregaOuDescarta(fpFormasPagamentos, [&](TVURuECFFormasPagamento& lista) {
    // Without the newer firmware no entry is queried: the list is the single cash form "00", with
    // no linked voucher allowed.
    if (!FirmwareAcima3()) {
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = "00";
      f->Descricao = "Dinheiro";
      f->PermiteVinculado = false;
      lista.Add(f.release());
      return;
    }
    using namespace schalter::formapagamento;
    for (int entrada = 0; entrada <= 19; ++entrada) {
      const AnsiString r = Envia(AnsiString(1, Comando) + schalter_tabelas::Digitos(entrada, 2), Tamanho);
      const std::string descricao = Trim(BytesAnsiParaTexto(schalter::Campo(r, Descricao)));
      // An entry counts when it is both flagged "S" and described; a flagged entry with a blank
      // description is left out.
      if (schalter::Campo(r, Programada) != "S" || descricao.empty()) continue;
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = schalter_tabelas::Digitos(entrada, 2);
      f->Descricao = descricao;
      f->PermiteVinculado = schalter::Campo(r, Vinculado) == "S";
      f->Total = schalter::Valor(r, Total);
      lista.Add(f.release());
    }
  });
}

void TVURuECFSchalter::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TVURuECFSchalter::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                              const std::string& Posicao) {
  // Descricao is a reference, so the caller gets the padded text back.
  Descricao = CompletarDireita(Descricao, 20);
  CarregaFormasPagamento();
  const int entrada = schalter_tabelas::Entrada(Posicao, 19, [&](const std::string& i) { return !AchaFPGIndice(i); });
  if (entrada > 19) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Formas de Pagamento"));
  Envia("$" + schalter_tabelas::Digitos(entrada, 2) + schalter_tabelas::Texto(Descricao, 20));
  auto f = std::make_unique<TVURuECFFormaPagamento>();
  f->Indice = schalter_tabelas::Digitos(entrada, 2);
  f->Descricao = Descricao;
  TVURuECFFormaPagamento* forma = f.get();
  // The form must be in the list before the voucher is programmed below, since
  // ProgramaComprovanteNaoFiscal looks it up by index and throws when it is not found.
  fpFormasPagamentos->Add(f.release());
  if (PermiteVinculado) {
    std::string descricao = Descricao;
    // "V" and the entry, such as "V02", ask for a voucher linked to this form. The call works on a
    // copy of the description, and it throws if the operator declines the link, by which time the
    // form itself has been sent.
    ProgramaComprovanteNaoFiscal(descricao, "V" + schalter_tabelas::Digitos(entrada, 2), "");
    // The form is fetched again by index rather than through the pointer taken before the nested
    // call, and may come back null.
    forma = AchaFPGIndice(schalter_tabelas::Digitos(entrada, 2));
    if (forma) forma->PermiteVinculado = true;
  }
}

// ---- Non-fiscal vouchers ----

void TVURuECFSchalter::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  vuruecf::CarregaOuDescarta(fpComprovantesNaoFiscais, [&](TVURuECFComprovantesNaoFiscais& lista) {
    using namespace schalter::comprovante;
    for (int entrada = 0; entrada <= 19; ++entrada) {
      const AnsiString r = Envia(AnsiString(1, Comando) + schalter_tabelas::Digitos(entrada, 2), Tamanho);
      const std::string descricao = Trim(BytesAnsiParaTexto(schalter::Campo(r, Descricao)));
      if (schalter::Campo(r, Programado) != "S" || descricao.empty()) continue;
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = schalter_tabelas::Digitos(entrada, 2);
      c->Descricao = descricao;
      c->PermiteVinculado = schalter::Campo(r, Vinculado) == "S";
      c->FormaPagamento = schalter::Campo(r, FormaPagamento);
      std::int64_t contador = 0;
      // A counter that does not read as a number, such as a blank one, becomes 0.
      c->Contador = vuruecf::TentaInteiro(schalter::Campo(r, Contador), contador) ? static_cast<int>(contador) : 0;
      c->Total = schalter::Valor(r, Total);
      lista.Add(c.release());
    }
  });
}

void TVURuECFSchalter::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TVURuECFSchalter::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                    const std::string& Posicao) {
  // Tipo may be empty (taken as "DAC"), a plain form index ("5"), letters from DACPV, or a V
  // followed by a form index ("V01").
  std::string tipo = Tipo;
  for (char& c : tipo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Descricao = CompletarDireita(Descricao, 20);
  int forma = -1;
  if (tipo.empty()) {
    tipo = "DAC";
  } else if (!TryStrToInt(tipo, forma)) {
    // A failed conversion may have changed forma, so it is set back to -1, meaning no linked form.
    forma = -1;
    const std::size_t v = tipo.find('V');
    if (v != std::string::npos && !TryStrToInt(tipo.substr(v + 1, 2), forma))
      throw EVURuECFErro(TextoNativo("A impressora " + fpModeloStr + " necessita como \r\n" +
                                     "parâmetro o Indice de uma Forma de Pagamento para permitir \r\n" +
                                     "o Vinculado.\r\n\r\n" + "Experimente passar para o parametro Tipo \r\n" +
                                     "o valor \"V01\" onde 01 é o indice da Forma de Pagamento a \r\n" +
                                     "ser usada para o Vinculo."));
    if (v == std::string::npos) forma = -1;
  }
  std::string descricaoForma;
  if (forma >= 0) {
    // A linked voucher carries the V flag alone; other letters given beside it are dropped.
    tipo = "V";
    // Index 99 is accepted without a lookup, and the confirmation below leaves it out too.
    if (forma != 99) {
      TVURuECFFormaPagamento* fp = AchaFPGIndice(schalter_tabelas::Digitos(forma, 2));
      if (!fp)
        throw EVURuECFErro(
            TextoNativo("Forma de Pagamento: " + schalter_tabelas::Digitos(forma, 2) + " não encontrada."));
      descricaoForma = fp->Descricao;
    }
  }
  std::string sinais;
  // One S or N per letter, in the order D, A, C, P, V: "DAC" gives "SSSNN" and "V" gives "NNNNS".
  for (char letra : std::string("DACPV")) sinais += tipo.find(letra) != std::string::npos ? 'S' : 'N';
  // "-1" is as wide as a two-digit index, so the command keeps its length with or without a form.
  const std::string campoForma = forma >= 0 ? schalter_tabelas::Digitos(forma, 2) : std::string("-1");

  // The type and the form are checked before this reload, so a bad Tipo is refused before the
  // voucher table is read.
  CarregaComprovantesNaoFiscais();
  const int entrada = schalter_tabelas::Entrada(Posicao, 19, [&](const std::string& i) { return !AchaCNFIndice(i); });
  if (entrada > 19) throw EVURuECFErro(TextoNativo("Não há espaço para programar novos Comprovantes não Fiscais"));

  if (forma > 0 && forma != 99) {
    const std::string pergunta =
        "Atenção. Você irá criar um vinculo entre:\r\nForma de Pagamento: " + descricaoForma + " e o \r\n" +
        "Comprovante não Fiscal: " + Descricao + "\r\n\r\n" + "Dessa maneira, toda vez que a Forma de Pagamento for " +
        "utilizada, será OBRIGATÓRIA a emissao de um Comprovante " + "Não Fiscal Vinculado. (Consulte o manual da " +
        fpModeloStr + ")\r\n\r\nContinua com a operação ?";
    TVURuECFJanelas* janelas = JanelasECF();
    // Having no window object counts as a refusal. The exception leaves before Envia, so the
    // voucher is not programmed.
    if (!janelas || !janelas->PerguntarSimNao(TextoNativo(pergunta)))
      throw EVURuECFErro(TextoNativo("Programaçao de Comprovante não Fiscal cancelada"));
  }

  // The command is 50 characters: '#', entry (2), description (20), blanks (20), flags (5) and
  // form (2).
  Envia("#" + schalter_tabelas::Digitos(entrada, 2) + schalter_tabelas::Texto(Descricao, 20) + std::string(20, ' ') +
        sinais + campoForma);
  auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
  c->Indice = schalter_tabelas::Digitos(entrada, 2);
  c->Descricao = Descricao;
  // Index 4 is the V flag, the last of the five.
  c->PermiteVinculado = sinais[4] == 'S';
  c->FormaPagamento = campoForma;
  fpComprovantesNaoFiscais->Add(c.release());
}
