// The DataRegis printer's tables (tax rates, payment forms, non-fiscal
// vouchers, units of measure), the rate look-up of an item, and cheques from
// the bank table.

#include <cmath>
#include <filesystem>
#include <memory>

#include "VURuECFDataRegis.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using dataregis::Geracao;
using dataregis::Trecho;

namespace dataregis {
namespace {
bool Geracao0304(Geracao g) { return g == Geracao::G03 || g == Geracao::G04; }
std::string Indice(int i) { return InteiroComZeros(i, 2); }
// A rate of the printer: the letter decides its type, and F, I and N mark
// the special totalizers' indexes.
void AdicionaAliquota(TVURuECFAliquotas& Lista, int i, char Letra, const std::string& Centesimos, double Total,
                      std::string& FF, std::string& II, std::string& NN) {
  auto a = std::make_unique<TVURuECFAliquota>();
  a->Indice = Indice(i);
  a->Aliquota = vuruecf::Decimal(Centesimos, 2);
  a->Total = Total;
  const char l = static_cast<char>(std::toupper(static_cast<unsigned char>(Letra)));
  if (l == 'F' || l == 'I' || l == 'N') {
    (l == 'F' ? FF : l == 'I' ? II : NN) = a->Indice;
    a->SetTipo('T');
  } else {
    a->SetTipo(l);
  }
  Lista.Add(a.release());
}
}  // namespace
}  // namespace dataregis

// ---- Rates ----

void TVURuECFDataRegis::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  fsIndFF.clear();
  fsIndNN.clear();
  fsIndII.clear();
  try {
    if (dataregis::Geracao0304(GeracaoECF())) {
      const AnsiString r = EnviaComando("Q");
      const int n = static_cast<int>(vuruecf::Inteiro(Trecho(r, 1, 2)));
      for (int i = 0; i < n; ++i) {
        const AnsiString t = Trecho(r, 5 * i + 3, 5);
        if (t.size() < 5) throw EConvertError("Alíquota incompleta: " + t);
        dataregis::AdicionaAliquota(*fpAliquotas, i, t[0], t.substr(1, 4), 0, fsIndFF, fsIndII, fsIndNN);
      }
    } else {
      AnsiString r = EnviaComando("p");
      r = r.size() > 14 ? r.substr(0, r.size() - 14) : "";
      for (int i = 0; !r.empty(); ++i) {
        std::size_t fim = 1;
        while (fim < r.size() && !CaractereLetra(static_cast<unsigned char>(r[fim]))) ++fim;
        AnsiString e = CompletarDireitaAnsi(r.substr(0, fim), 33, '0');
        r.erase(0, fim);
        dataregis::AdicionaAliquota(*fpAliquotas, i, e[0], e.substr(1, 4), dataregis::Valor(Trecho(e, 6, 14)), fsIndFF,
                                    fsIndII, fsIndNN);
      }
    }
  } catch (...) {
    fpAliquotas.reset();
    throw;
  }
}

void TVURuECFDataRegis::LerTotaisAliquota() {
  CarregaAliquotas();
  if (!dataregis::Geracao0304(GeracaoECF())) return;
  AnsiString r = EnviaComando("GSN");
  r.erase(0, std::min<std::size_t>(229, r.size()));
  for (int i = 0; i < fpAliquotas->Count(); ++i) {
    (*fpAliquotas)[i]->Total = dataregis::Valor(Trecho(r, 6, 14));
    r.erase(0, std::min<std::size_t>(33, r.size()));
  }
}

TVURuECFAliquota* TVURuECFDataRegis::AchaICMSAliquota(std::string& AliquotaICMS) {
  const std::string u = UpperCase(Trim(AliquotaICMS));
  // This printer books F, I and N only as ICMS.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(AliquotaICMS, fpModeloStr)) {
    // The letters' indexes are known once the rates are loaded (the first
    // item of a fresh component loads them here); the field is a rate's
    // index, so a letter the table lacks is refused, never sent as "F1".
    Aliquotas();
    const std::string& indice = k == 'F' ? fsIndFF : k == 'I' ? fsIndII : fsIndNN;
    TVURuECFAliquota* a = indice.empty() ? nullptr : AchaICMSIndice(indice);
    if (!a) throw EVURuECFCMDInvalido("Aliquota inválida: " + AliquotaICMS);
    AliquotaICMS = a->Indice;
    return a;
  }
  if (!u.empty() && (u[0] == 'S' || u[0] == 'T')) AliquotaICMS = "T" + CompletarEsquerda(u.substr(1, 2), 2, U'0');
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFDataRegis::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  EnviaComando("Z01" + UpperCase(std::string(1, Tipo)) + Digitos(std::llround(Aliquota * 100), 4), 20);
  CarregaAliquotas();
}

// ---- Payment forms ----

void TVURuECFDataRegis::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  try {
    AnsiString r = EnviaComando(dataregis::Geracao0304(GeracaoECF()) ? "f" : "L");
    TrocarTodasOcorrencias(r, "\n", "");
    if (dataregis::Geracao0304(GeracaoECF())) {
      for (int i = 1; i <= 32; ++i) {
        const std::string slot = Trim(Trecho(r, 30 * i - 29, 30));
        if (slot.empty()) continue;
        auto f = std::make_unique<TVURuECFFormaPagamento>();
        f->Indice = dataregis::Indice(i - 1);
        f->Descricao = Trim(Trecho(slot, 3, 14));
        f->Total = dataregis::Valor(Trecho(slot, 18, 14));
        f->PermiteVinculado = true;
        fpFormasPagamentos->Add(f.release());
      }
    } else {
      for (int i = 0; static_cast<std::size_t>(29 * i) < r.size(); ++i) {
        const AnsiString e = Trecho(r, 29 * i + 1, 29);
        auto f = std::make_unique<TVURuECFFormaPagamento>();
        f->Indice = dataregis::Indice(i);
        f->Descricao = Trim(Trecho(e, 1, 14));
        f->PermiteVinculado = Trecho(e, 15, 1) == "T";
        f->Total = dataregis::Valor(Trecho(e, 16, 14));
        fpFormasPagamentos->Add(f.release());
      }
    }
  } catch (...) {
    fpFormasPagamentos.reset();
    throw;
  }
}

void TVURuECFDataRegis::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TVURuECFDataRegis::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string&) {
  if (AchaFPGDescricao(Descricao, true, true, false)) throw EVURuECFErro("Forma de Pagamento já cadastrada");
  Descricao = CompletarDireita(Trim(Descricao), 14);
  if (dataregis::Geracao0304(GeracaoECF())) {
    EnviaComando("t01" + Descricao + "/");
  } else {
    EnviaComando("t01" + std::string(PermiteVinculado ? "T" : "N") + Descricao + "01");
  }
  TVURuECFFormasPagamento& formas = FormasPagamento();
  auto f = std::make_unique<TVURuECFFormaPagamento>();
  f->Indice = dataregis::Indice(formas.Count());
  f->Descricao = Trim(Descricao);
  f->PermiteVinculado = PermiteVinculado;
  formas.Add(f.release());
}

// ---- Non-fiscal vouchers ----

void TVURuECFDataRegis::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  if (dataregis::Geracao0304(GeracaoECF())) return;
  try {
    const AnsiString q = EnviaComando("q", 5);
    for (int i = 0; static_cast<std::size_t>(24 * i) < q.size(); ++i) {
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = dataregis::Indice(i + 1);
      c->Descricao = Trim(Trecho(q, 24 * i + 1, 20));
      fpComprovantesNaoFiscais->Add(c.release());
    }
    const AnsiString w = EnviaComando("W", 5);
    for (int i = 0; static_cast<std::size_t>(30 * i) < w.size(); ++i) {
      const AnsiString e = Trecho(w, 30 * i + 1, 30);
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = dataregis::Indice(90 + i);
      c->Descricao = Trim(Trecho(e, 1, 12));
      c->Total = dataregis::Valor(Trecho(e, 13, 14));
      fpComprovantesNaoFiscais->Add(c.release());
    }
  } catch (...) {
    fpComprovantesNaoFiscais.reset();
    throw;
  }
}

void TVURuECFDataRegis::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TVURuECFDataRegis::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string&,
                                                     const std::string&) {
  Descricao = CompletarDireita(Descricao, 20);
  EnviaComando("e01" + Descricao + "01");
  CarregaComprovantesNaoFiscais();
}

// ---- Units of measure (generation 05/06 only) ----

void TVURuECFDataRegis::CarregaUnidadesMedida() {
  TVURuECFClass::CarregaUnidadesMedida();
  if (GeracaoECF() != Geracao::G0506) return;
  try {
    const AnsiString r = EnviaComando("m", 5);
    for (int i = 0; static_cast<std::size_t>(4 * i) < r.size(); ++i) {
      const AnsiString e = Trecho(r, 4 * i + 1, 4);
      auto u = std::make_unique<TVURuECFUnidadeMedida>();
      u->Indice = dataregis::Indice(static_cast<int>(vuruecf::Inteiro(Trecho(e, 1, 2))));
      u->Descricao = Trim(Trecho(e, 3, 2));
      fpUnidadesMedida->Add(u.release());
    }
  } catch (...) {
    fpUnidadesMedida.reset();
    throw;
  }
}

void TVURuECFDataRegis::ProgramaUnidadeMedida(std::string& Descricao) {
  if (GeracaoECF() != Geracao::G0506) return;
  Descricao = CompletarDireita(Descricao, 2);
  if (AchaUMDDescricao(Descricao)) return;
  EnviaComando("s01" + Descricao);
  CarregaUnidadesMedida();
}

// ---- Cheques ----

void TVURuECFDataRegis::CarregaModelosCheque() {
  if (!fsArqPrgBcoTXT.empty() && !std::filesystem::exists(fsArqPrgBcoTXT)) {
    const std::string nome = fsArqPrgBcoTXT;
    fsArqPrgBcoTXT.clear();
    throw EVURuECFErro("Arquivo " + nome + " não encontrado. Valores padrões serão utilizados.");
  }
  const std::string arquivo = fsArqPrgBcoTXT.empty() ? PastaAplicacao() + "prgbco.txt" : fsArqPrgBcoTXT;
  fsModelosCheque.Clear();
  if (std::filesystem::exists(arquivo)) {
    fsModelosCheque.LoadFromFile(arquivo);
  } else {
    for (const std::string& l : dataregis::BancosPadrao()) fsModelosCheque.Add(l);
  }
}

void TVURuECFDataRegis::SetArqPrgBcoTXT(const std::string& Valor) {
  fsArqPrgBcoTXT = Valor;
  CarregaModelosCheque();
}

const TStringList& TVURuECFDataRegis::ModelosCheque() {
  if (fsModelosCheque.Count() == 0) CarregaModelosCheque();
  return fsModelosCheque;
}

std::string TVURuECFDataRegis::AchaModeloBanco(const std::string& Banco) {
  const std::string codigo = Trim(Banco);
  // A four-digit code cut to three would print another bank's layout.
  if (TamanhoTexto(codigo) > 3) throw EVURuECFCMDInvalido("Código de banco inválido: " + Banco);
  const std::string tres = CompletarEsquerda(codigo, 3, U'0');
  const TStringList& tabela = ModelosCheque();
  for (int i = 0; i < tabela.Count(); ++i)
    if (Trecho(tabela[i], 1, 3) == tres) return Trecho(tabela[i], 28, 20);
  return "";
}

void TVURuECFDataRegis::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                      const std::string& Cidade, TDateTime Data, const std::string&) {
  const std::string modelo = AchaModeloBanco(Banco);
  if (modelo.empty()) throw EVURuECFErro("Modelo de cheque do Banco: " + Banco + " não encontrado");
  EnviaImprimindo("UA" + modelo + Digitos(std::llround(std::fabs(Valor) * 100), 14) + CompletarDireita(Favorecido, 50) +
                      CompletarDireita(Cidade, 20) + FormatDateTime("ddmmyy", Data),
                  30);
}

void TVURuECFDataRegis::CancelaImpressaoCheque() {
  throw EVURuECFErro("Impressora " + fpModeloStr + " não possui comando para cancelar a impressão de cheques. \r\n" +
                     "Por favor desligue e ligue a impressora ou insira um documento.");
}
