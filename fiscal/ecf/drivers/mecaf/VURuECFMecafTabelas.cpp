// The Mecaf tables: 16 rates with their service flags, and one table of 32
// totalizers (payment forms 00-15, non-fiscal vouchers 16-31), their
// programming and the driver's reading of a rate text.

#include <cctype>

#include "VURuECFMecaf.h"
#include "VURuECFMecafQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace mecaf_tabelas {

std::string Dois(int V) { return InteiroComZeros(V, 2); }

// The entry a programming command writes: Posicao when it lies in
// [Primeira, Ultima], else the first free one from Livre (Ultima + 1 when
// there is none).
template <class EstaLivre>
int Entrada(const std::string& Posicao, int Primeira, int Ultima, int Livre, EstaLivre&& Vaga) {
  int pos = -1;
  if (TryStrToInt(Trim(Posicao), pos) && pos >= Primeira && pos <= Ultima) return pos;
  for (pos = Livre; pos <= Ultima; ++pos)
    if (Vaga(Dois(pos))) return pos;
  return Ultima + 1;
}

}  // namespace mecaf_tabelas

// ---- Rates ----

void TVURuECFMecaf::CarregaAliquotas() {
  const AnsiString sinais = Envia("34M86");
  const int s1 = mecaf::ByteOuPadrao(sinais, mecaf::registro::SinalS1, 0);
  const int s2 = mecaf::ByteOuPadrao(sinais, mecaf::registro::SinalS2, 0);
  const AnsiString taxas = Envia("30");
  TVURuECFClass::CarregaAliquotas();
  for (int i = 0; i <= 15; ++i) {
    const double valor = mecaf::Valor(taxas, {6 + 4 * i, 4});
    if (valor <= 0) continue;
    auto a = std::make_unique<TVURuECFAliquota>();
    a->Indice = "T" + mecaf_tabelas::Dois(i);
    a->Aliquota = valor;
    if (i < 8 ? BitLigado(s2, i) : BitLigado(s1, i - 8)) a->SetTipo('S');
    fpAliquotas->Add(a.release());
  }
}

void TVURuECFMecaf::LerTotaisAliquota() {
  if (!ListaAliquotas()) CarregaAliquotas();
  TVURuECFAliquotas& lista = *ListaAliquotas();
  for (int k = 0; k < lista.Count(); ++k) {
    int n = 0;
    if (!TryStrToInt(lista[k]->Indice.substr(1, 2), n)) continue;
    const AnsiString r = Registro(mecaf_tabelas::Dois(n));
    if (!r.empty()) lista[k]->Total = mecaf::Valor(r, mecaf::registro::Valor15);
  }
}

// F, I and N name the ICMS substitution, exemption and non-taxed
// totalizers; followed by S they are the ISSQN ones, refused rather than
// booked as ICMS.
TVURuECFAliquota* TVURuECFMecaf::AchaICMSAliquota(std::string& AliquotaICMS) {
  std::string texto = AliquotaICMS;
  if (texto.rfind("TT", 0) == 0) texto.erase(0, 1);
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(texto, fpModeloStr)) {
    AliquotaICMS = std::string(1, k) + "00";
    return nullptr;
  }
  const char k = texto.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
  if (k == 'T') texto = "TT" + ZerosEsquerda(texto.substr(1, 2), 2);
  AliquotaICMS = texto;
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFMecaf::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  const std::string valor = InteiroComZeros(static_cast<std::int64_t>(ArredondarMeioPar(Aliquota * 100, 0)), 4);
  const bool servico = std::toupper(static_cast<unsigned char>(Tipo)) == 'S';
  CarregaAliquotas();
  const int entrada =
      mecaf_tabelas::Entrada(Posicao, 1, 15, 1, [&](const std::string& i) { return !AchaICMSIndice("T" + i); });
  if (entrada > 15) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Aliquotas"));
  Envia("46" + mecaf_tabelas::Dois(entrada) + valor + (servico ? "001" : "000"));
  auto a = std::make_unique<TVURuECFAliquota>();
  a->Indice = "T" + mecaf_tabelas::Dois(entrada);
  a->Aliquota = Aliquota;
  if (servico) a->SetTipo('S');
  fpAliquotas->Add(a.release());
}

// ---- The totalizer table: payment forms and vouchers ----

namespace mecaf_tabelas {

// Entries Primeira to Ultima, each read through register 50 + entry.
template <class L>
void Carrega(TVURuECFMecaf& d, std::unique_ptr<L>& Lista, int Primeira, int Ultima,
             const std::function<AnsiString(const std::string&)>& Envia) {
  (void)d;
  try {
    for (int e = Primeira; e <= Ultima; ++e) {
      const AnsiString r = Envia("34M" + Dois(50 + e));
      const std::string descricao = Trim(mecaf::Campo(r, mecaf::registro::Descricao));
      if (descricao.empty()) continue;
      auto item = std::make_unique<std::remove_pointer_t<decltype((*Lista)[0])>>();
      item->Indice = Dois(e);
      item->Descricao = descricao;
      item->Total = mecaf::Valor(r, mecaf::registro::TotalTabela);
      Lista->Add(item.release());
    }
  } catch (...) {
    Lista.reset();
    throw;
  }
}

}  // namespace mecaf_tabelas

void TVURuECFMecaf::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  mecaf_tabelas::Carrega(*this, fpFormasPagamentos, 0, 15, [this](const std::string& c) { return Envia(c); });
}

void TVURuECFMecaf::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TVURuECFMecaf::ProgramaFormaPagamento(std::string& Descricao, bool /*PermiteVinculado*/,
                                           const std::string& Posicao) {
  Descricao = CompletarDireita(Descricao, 16);
  CarregaFormasPagamento();
  const int entrada =
      mecaf_tabelas::Entrada(Posicao, 1, 15, 0, [&](const std::string& i) { return !AchaFPGIndice(i); });
  if (entrada > 15) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Formas de Pagamento"));
  Envia("29" + mecaf_tabelas::Dois(entrada) + TextoParaBytesAnsi(Descricao));
  auto f = std::make_unique<TVURuECFFormaPagamento>();
  f->Indice = mecaf_tabelas::Dois(entrada);
  f->Descricao = Descricao;
  fpFormasPagamentos->Add(f.release());
}

void TVURuECFMecaf::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  mecaf_tabelas::Carrega(*this, fpComprovantesNaoFiscais, 16, 31, [this](const std::string& c) { return Envia(c); });
}

void TVURuECFMecaf::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TVURuECFMecaf::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& /*Tipo*/,
                                                 const std::string& Posicao) {
  Descricao = CompletarDireita(Descricao, 16);
  CarregaComprovantesNaoFiscais();
  const int entrada =
      mecaf_tabelas::Entrada(Posicao, 16, 31, 16, [&](const std::string& i) { return !AchaCNFIndice(i); });
  if (entrada > 31) throw EVURuECFErro(TextoNativo("Não há espaço para programar novos Comprovantes não Fiscais"));
  Envia("29" + mecaf_tabelas::Dois(entrada) + TextoParaBytesAnsi(Descricao));
  auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
  c->Indice = mecaf_tabelas::Dois(entrada);
  c->Descricao = Descricao;
  fpComprovantesNaoFiscais->Add(c.release());
}
