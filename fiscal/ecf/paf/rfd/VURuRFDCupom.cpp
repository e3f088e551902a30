// The coupon buffer: the coupon in progress as the printer was told it, in
// "cupom.ini" after every change, and its bodies written to the day's detail
// files when it is discharged.

#include <filesystem>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuRFD.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

// One of two letters, in either case; the message names the field and both.
char Letra(const std::string& Valor, char A, char B, const std::string& Campo) {
  // Trimmed and upper-cased before the test, so " s " gives 'S'. Empty text or more than one
  // letter falls through to the exception, and as the setters assign only the returned letter, a
  // refused value leaves the old one in place.
  const std::string v = UpperCase(Trim(Valor));
  if (v.size() == 1 && (v[0] == A || v[0] == B)) return v[0];
  throw Exception("Valores válidos para " + Campo + ", \"" + std::string(1, A) + "\" ou \"" + std::string(1, B) + "\"");
}

std::string Numero(double v) { return FloatToStr(v); }
// Reads back what the other overload wrote. A missing key or text that is no number gives Padrao
// instead of raising.
double Numero(const TMemIniFile& ini, const std::string& s, const std::string& k, double Padrao) {
  return StrToFloatDef(ini.ReadString(s, k, ""), Padrao);
}
std::string C(char c) { return std::string(1, c); }

// The index starts at 0, so the first item is in "Item_Cupom000" although the printer calls it
// item 1. LerArquivo and GravarArquivo both take the name from here and must go on sharing it, or
// stored buffers are no longer found.
std::string SecaoItem(std::size_t i) { return "Item_Cupom" + InteiroComZeros(static_cast<std::int64_t>(i), 3); }
std::string SecaoPagamento(std::size_t i) {
  return "Pagamento_Cupom" + InteiroComZeros(static_cast<std::int64_t>(i), 2);
}

}  // namespace

void TVURuRFDItemCupom::SetCancelado(const std::string& Value) {
  fCancelado = Letra(Value, 'S', 'N', "TVURuRFDItemCupom.Cancelado");
}

// Only a reference is kept: the TVURuRFD must outlive its buffer, which it owns through fsCupom.
TVURuRFDCupom::TVURuRFDCupom(TVURuRFD& ARFD) : fRFD(ARFD) {}

void TVURuRFDCupom::SetTipoDesconto(const std::string& Value) {
  fTipoDesconto = Letra(Value, 'V', 'P', "TVURuRFDE14.TipoDesconto");
}
void TVURuRFDCupom::SetTipoAcrescimo(const std::string& Value) {
  fTipoAcrescimo = Letra(Value, 'V', 'P', "TVURuRFDE14.TipoAcrescimo");
}
void TVURuRFDCupom::SetOrdemDA(const std::string& Value) { fOrdemDA = Letra(Value, 'D', 'A', "TVURuRFDE14.OrdemDA"); }
void TVURuRFDCupom::SetCancelado(const std::string& Value) {
  fCancelado = Letra(Value, 'S', 'N', "TVURuRFDE14.Cancelado");
}
// Punctuation is dropped: "12.345-6" is kept as "123456", and text without digits becomes empty.
void TVURuRFDCupom::SetDoctoConsumidor(const std::string& Value) { fDoctoConsumidor = Trim(FiltrarDigitos(Value)); }

// Whatever was in memory is discarded. With an empty name or no such file the buffer ends up
// empty.
void TVURuRFDCupom::SetNomeArq(const std::string& Value) {
  fNomeArq = Value;
  LerArquivo();
}

bool TVURuRFDCupom::ExisteArquivo() const {
  // The error_code overload doesn't throw: a path that can't be examined counts as having no file.
  std::error_code ec;
  return !fNomeArq.empty() && fs::exists(fNomeArq, ec);
}

void TVURuRFDCupom::Limpar() {
  CCF = COO = 0;
  DataEmissao = 0;
  SubTotal = Desconto = Acrescimo = TotalLiquido = 0;
  fTipoDesconto = fTipoAcrescimo = 'V';
  fOrdemDA = 'D';
  fCancelado = 'N';
  NomeConsumidor.clear();
  fDoctoConsumidor.clear();
  // A note left behind would make the next coupon's discharge cut the detail files back to the old
  // sizes and lose the lines just written. fNomeArq alone is kept, since the next coupon uses the
  // same file.
  fDescarga.clear();
  Itens.clear();
  Pagamentos.clear();
}

void TVURuRFDCupom::LerArquivo() {
  // Clearing first also sets the defaults: each key missing from the file falls back to the value
  // Limpar has just given the field.
  Limpar();
  if (!ExisteArquivo()) return;
  const TMemIniFile ini(fNomeArq);
  const char* s = "Cupom";
  COO = ini.ReadInteger(s, "COO", COO);
  CCF = ini.ReadInteger(s, "CCF", CCF);
  DataEmissao = LerDataHoraCompacta(ini.ReadString(s, "DataEmissao", DataCompacta(DataEmissao)));
  Desconto = Numero(ini, s, "Desconto", Desconto);
  Acrescimo = Numero(ini, s, "Acrescimo", Acrescimo);
  SubTotal = Numero(ini, s, "SubTotal", SubTotal);
  TotalLiquido = Numero(ini, s, "TotalLiquido", TotalLiquido);
  SetTipoDesconto(ini.ReadString(s, "TipoDesconto", C(fTipoDesconto)));
  SetTipoAcrescimo(ini.ReadString(s, "TipoAcrescimo", C(fTipoAcrescimo)));
  // The key's spelling is the one the stored buffers carry.
  SetOrdemDA(ini.ReadString(s, "OdemDA", C(fOrdemDA)));
  SetCancelado(ini.ReadString(s, "Cancelado", C(fCancelado)));
  NomeConsumidor = ini.ReadString(s, "NomeConsumidor", NomeConsumidor);
  SetDoctoConsumidor(ini.ReadString(s, "DoctoConsumidor", fDoctoConsumidor));
  fDescarga = ini.ReadString(s, "Descarga", "");

  // Sections are numbered without gaps, so the first one lacking a "Descricao" ends the list;
  // "*FIM*" is the default that reveals it. A section after a gap would never be read.
  for (std::size_t i = 0;; ++i) {
    const std::string sec = SecaoItem(i);
    const std::string descricao = ini.ReadString(sec, "Descricao", "*FIM*");
    if (descricao == "*FIM*") break;
    TVURuRFDItemCupom it;
    it.Codigo = ini.ReadString(sec, "Codigo", "");
    it.Descricao = descricao;
    it.Qtd = Numero(ini, sec, "Qtd", 0);
    it.ValorUnitario = Numero(ini, sec, "ValorUnit", 0);
    it.Aliquota = ini.ReadString(sec, "Aliquota", "");
    it.Unidade = ini.ReadString(sec, "Unidade", "");
    it.Desconto = Numero(ini, sec, "Desconto", 0);
    it.Acrescimo = Numero(ini, sec, "Acrescimo", 0);
    it.SetCancelado(ini.ReadString(sec, "Cancelado", "N"));
    Itens.push_back(std::move(it));
  }
  for (std::size_t i = 0;; ++i) {
    const std::string sec = SecaoPagamento(i);
    const std::string descricao = ini.ReadString(sec, "Descricao", "*FIM*");
    if (descricao == "*FIM*") break;
    Pagamentos.push_back({descricao, Numero(ini, sec, "ValorPago", 0)});
  }
}

void TVURuRFDCupom::GravarArquivo() {
  // Built whole each time, so no section of a longer earlier buffer survives.
  TMemIniFile ini;
  const char* s = "Cupom";
  ini.WriteInteger(s, "COO", COO);
  ini.WriteInteger(s, "CCF", CCF);
  ini.WriteString(s, "DataEmissao", DataCompacta(DataEmissao));
  ini.WriteString(s, "Desconto", Numero(Desconto));
  ini.WriteString(s, "Acrescimo", Numero(Acrescimo));
  ini.WriteString(s, "SubTotal", Numero(SubTotal));
  ini.WriteString(s, "TotalLiquido", Numero(TotalLiquido));
  ini.WriteString(s, "TipoDesconto", C(fTipoDesconto));
  ini.WriteString(s, "TipoAcrescimo", C(fTipoAcrescimo));
  ini.WriteString(s, "OdemDA", C(fOrdemDA));
  ini.WriteString(s, "Cancelado", C(fCancelado));
  ini.WriteString(s, "NomeConsumidor", NomeConsumidor);
  ini.WriteString(s, "DoctoConsumidor", fDoctoConsumidor);
  // Written only during a discharge. When the key is absent LerArquivo reads an empty note, which
  // Descarrega takes as a discharge not yet begun.
  if (!fDescarga.empty()) ini.WriteString(s, "Descarga", fDescarga);
  for (std::size_t i = 0; i < Itens.size(); ++i) {
    const TVURuRFDItemCupom& it = Itens[i];
    const std::string sec = SecaoItem(i);
    ini.WriteString(sec, "Codigo", it.Codigo);
    ini.WriteString(sec, "Descricao", it.Descricao);
    ini.WriteString(sec, "Qtd", Numero(it.Qtd));
    ini.WriteString(sec, "ValorUnit", Numero(it.ValorUnitario));
    ini.WriteString(sec, "Aliquota", it.Aliquota);
    ini.WriteString(sec, "Unidade", it.Unidade);
    ini.WriteString(sec, "Desconto", Numero(it.Desconto));
    ini.WriteString(sec, "Acrescimo", Numero(it.Acrescimo));
    ini.WriteString(sec, "Cancelado", C(it.GetCancelado()));
  }
  for (std::size_t i = 0; i < Pagamentos.size(); ++i) {
    const std::string sec = SecaoPagamento(i);
    ini.WriteString(sec, "Descricao", Pagamentos[i].Descricao);
    ini.WriteString(sec, "ValorPago", Numero(Pagamentos[i].ValorPago));
  }
  TStringList linhas;
  ini.GetStrings(linhas);
  GravarArquivoRFD(fNomeArq, TextoParaBytesAnsi(linhas.Text()));
}

void TVURuRFDCupom::VendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                              const std::string& Unidade, double ValorDescAcres, const std::string& Aliquota) {
  TVURuRFDItemCupom it;
  it.Codigo = Codigo;
  it.Descricao = Descricao;
  it.Qtd = Qtd;
  it.ValorUnitario = ValorUnitario;
  it.Unidade = Unidade;
  it.Aliquota = Aliquota;
  // The sign picks the field and both are stored positive: -2.5 gives Desconto 2.5 and Acrescimo
  // 0, while 2.5 gives the reverse.
  if (ValorDescAcres < 0)
    it.Desconto = -ValorDescAcres;
  else
    it.Acrescimo = ValorDescAcres;
  Itens.push_back(std::move(it));
  try {
    GravarArquivo();
  } catch (...) {
    // The memory stays what the file holds.
    Itens.pop_back();
    throw;
  }
}

void TVURuRFDCupom::CancelaItemVendido(int NumItem) {
  // NumItem 3 is Itens[2]. The item is marked and not erased, so the numbers of the items after it
  // still match the printer's.
  if (NumItem < 1 || NumItem > static_cast<int>(Itens.size())) return;
  TVURuRFDItemCupom& it = Itens[static_cast<std::size_t>(NumItem - 1)];
  // Kept because the item may already be cancelled: a failed write must return it to 'S' then, not
  // to 'N'.
  const char antes = it.GetCancelado();
  it.SetCancelado("S");
  try {
    GravarArquivo();
  } catch (...) {
    it.SetCancelado(C(antes));
    throw;
  }
}

void TVURuRFDCupom::EfetuaPagamento(const std::string& Descricao, double Valor) {
  // The description is cut before it is stored, so the buffer file and the E21 line carry the same
  // text.
  Pagamentos.push_back({InicioTexto(Descricao, 15), Valor});
  try {
    GravarArquivo();
  } catch (...) {
    Pagamentos.pop_back();
    throw;
  }
}

// Works in a fixed order: read the printer, note or restore the file sizes, append the bodies,
// then remove the buffer. An exception during the appends leaves both the coupon and its note in
// place, so calling again starts by undoing the partial lines.
void TVURuRFDCupom::Descarrega() {
  if (!ExisteArquivo()) {
    Limpar();
    return;
  }
  // The printer is asked first: a reading that fails leaves nothing written
  // twice when the discharge is tried again.
  TVURuECF& ecf = fRFD.ECFAtivo();
  const bool arredonda = ecf.GetArredonda();
  const std::int64_t gnf = ContadorRFD(ecf.GetNumGNF());
  const TVURuRFDIntegridade integridade = fRFD.Integridade();

  // The appends below are three writes: the buffer first notes where the
  // files ended, and a discharge found noted was cut short and is undone.
  const char* const arquivos[] = {"e14.txt", "e15.txt", "e21.txt"};
  // The note reads like "e14.txt=120;e15.txt=300;e21.txt=0;", a file whose size can't be read
  // counting as 0. It must be on disk before the first append, otherwise a crash between appends
  // couldn't be told from a discharge not begun.
  if (fDescarga.empty()) {
    for (const char* a : arquivos) {
      std::error_code ec;
      const auto t = fs::file_size(fRFD.ArquivoDetalhe(a), ec);
      fDescarga += std::string(a) + "=" + std::to_string(ec ? 0 : t) + ";";
    }
    GravarArquivo();
  } else {
    // With "e14.txt=120" noted and the file now at 185 bytes, the last 65 are cut. Everything past
    // the noted size goes, whoever wrote it, so nothing else may be appended to these files
    // between a broken discharge and its repetition. Entries without "=" or without a number are
    // skipped.
    std::size_t ini = 0;
    while (ini < fDescarga.size()) {
      const std::size_t fim = fDescarga.find(';', ini);
      const std::string par = fDescarga.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
      ini = fim == std::string::npos ? fDescarga.size() : fim + 1;
      const auto igual = par.find('=');
      if (igual == std::string::npos) continue;
      const std::string nome = par.substr(0, igual);
      std::uintmax_t tamanho = 0;
      try {
        tamanho = std::stoull(par.substr(igual + 1));
      } catch (const std::exception&) {
        continue;
      }
      // The name comes from the buffer file and is about to become a path to truncate, so only the
      // three names above are accepted.
      bool conhecido = false;
      for (const char* a : arquivos) conhecido = conhecido || nome == a;
      if (!conhecido) continue;
      const std::string arq = fRFD.ArquivoDetalhe(nome);
      std::error_code ec;
      // Only ever shrinks, as resize_file would pad a shorter file with zero bytes. If the cut
      // fails it throws, and no body is appended after the leftover lines.
      if (fs::exists(arq, ec) && fs::file_size(arq, ec) > tamanho) fs::resize_file(arq, tamanho);
    }
  }

  TVURuRFDE14 e14;
  e14.CCF = CCF;
  e14.COO = COO;
  e14.DataInicio = DataEmissao;
  e14.SubTotal = SubTotal;
  e14.Desconto = Desconto;
  e14.TipoDesconto = fTipoDesconto;
  e14.Acrescimo = Acrescimo;
  e14.TipoAcrescimo = fTipoAcrescimo;
  e14.TotalLiquido = TotalLiquido;
  e14.Cancelado = fCancelado == 'S';
  e14.Ordem = fOrdemDA;
  e14.NomeComprador = NomeConsumidor;
  e14.DocComprador = fDoctoConsumidor;
  fRFD.GravarLinhaDetalhe("e14.txt", CorpoE14(e14));

  // All items go out in a single append, each line with its own integrity suffix, CRLF between
  // them and one at the end. A coupon without items doesn't touch the file.
  if (!Itens.empty()) {
    std::string linhas;
    for (std::size_t i = 0; i < Itens.size(); ++i) {
      const TVURuRFDItemCupom& it = Itens[i];
      TVURuRFDE15 e;
      e.COO = COO;
      e.CCF = CCF;
      // Back to the printer's count from 1; cancelled items are written too, with their flag, so
      // the sequence has no holes.
      e.Item = static_cast<int>(i + 1);
      e.Codigo = it.Codigo;
      e.Descricao = it.Descricao;
      e.Quantidade = it.Qtd;
      e.Unidade = it.Unidade;
      e.PrecoUnitario = it.ValorUnitario;
      e.Desconto = it.Desconto;
      e.Acrescimo = it.Acrescimo;
      e.Totalizador = it.Aliquota;
      e.Cancelado = it.GetCancelado() == 'S';
      e.Arredonda = arredonda;
      if (i > 0) linhas += "\r\n";
      linhas += integridade.LinhaDetalhe(CorpoE15(e));
    }
    fRFD.AnexarDetalhe("e15.txt", linhas + "\r\n");
  }

  for (const TVURuRFDPagamentoCupom& p : Pagamentos) {
    TVURuRFDE21 e;
    e.COO = COO;
    e.CCF = CCF;
    // The counter read once at the start, the same for each payment of the coupon.
    e.GNF = gnf;
    e.FormaPagamento = p.Descricao;
    e.Valor = p.ValorPago;
    fRFD.GravarLinhaDetalhe("e21.txt", CorpoE21(e));
  }

  Limpar();
  std::error_code ec;
  // Comes last because the file holds the note: once it is gone the discharge can't be undone or
  // repeated. A file already missing is no error here.
  fs::remove(fNomeArq, ec);
  if (ec) throw Exception("Erro ao apagar: " + fNomeArq);
}
