/*
 * Loads a semicolon-separated table of tax rates per product or service code, searches and exports
 * it, and can also query a web API for a single code. The AbrirTabela overloads and DownloadTabela
 * put the raw text into Arquivo, and PopularItens then rebuilds fItens and the file-level fields
 * from it. Searches and exports work on fItens and throw while it is empty. The API queries do not
 * use the table: they check their input, send one request, flatten the answer into name=value
 * lines and fill a result object from those.
 */
#include "VURuIBPTax.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <istream>
#include <iterator>

#include "VURuDinheiro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace {

// Columns 0 to 7 describe the item; 8 to 12 hold the validity dates, key, version and source of
// the whole file.
constexpr int kColunas = 13;
const char* const kNaoAberta = "Tabela de itens ainda não foi aberta!";

// Table files come in Windows-1252 unless a byte-order mark says otherwise.
std::string DecodificarArquivo(const std::string& b) {
  auto utf16 = [&](bool le) {
    std::string r;
    r.reserve(b.size());
    // Starts at 2 to skip the byte-order mark; an odd byte at the end is dropped.
    for (std::size_t i = 2; i + 1 < b.size(); i += 2) {
      auto u = [&](std::size_t k) {
        const unsigned a = static_cast<unsigned char>(b[k]), c = static_cast<unsigned char>(b[k + 1]);
        // The byte order decides which byte is the high one: 41 00 read as little-endian and 00 41
        // read as big-endian both give 0x41.
        return le ? (c << 8 | a) : (a << 8 | c);
      };
      char32_t cp = u(i);
      // Characters above 0xFFFF come as two units: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600. The second unit is then skipped as well. A high unit without its partner is
      // passed on as it stands.
      if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < b.size()) {
        const char32_t lo = u(i + 2);
        if (lo >= 0xDC00 && lo < 0xE000) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      AcrescentarUTF8(r, cp);
    }
    return r;
  };
  // Each mark is removed along with the decoding, so it does not become part of the first line.
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) return BytesUTF8ParaTexto(b.substr(3));
  if (b.size() >= 2 && b[0] == '\xFF' && b[1] == '\xFE') return utf16(true);
  if (b.size() >= 2 && b[0] == '\xFE' && b[1] == '\xFF') return utf16(false);
  return BytesAnsiParaTexto(b);
}

void Dividir(const std::string& Linha, TStringList& Campos) { DividirTextoComAspas(Linha, Campos, '"', ';'); }

// Fixes '.' as the decimal point for exports and API values, whatever the default format is. Built
// once and returned by reference.
const TFormatSettings& FormatoPonto() {
  static const TFormatSettings fs = [] {
    TFormatSettings f = FormatoBrasileiro();
    f.DecimalSeparator = '.';
    f.ThousandSeparator = '\0';
    return f;
  }();
  return fs;
}

std::string Numero(double v) { return FloatToStr(v, FormatoPonto()); }

// Passes 0 as the fallback, so an absent or unreadable rate does not stop a load or a query.
double Taxa(const std::string& s) { return TextoParaFloatPadrao(Trim(s), 0); }

// Dates are read as day/month/year, with 0 as the fallback.
TDateTime Data(const std::string& s) { return TextoParaDataHoraPadrao(Trim(s), 0, "dd/mm/yyyy"); }

// Goes through the text once, character by character, so the '&' of an entity just written is not
// escaped again, as could happen with successive replacements.
std::string Entidades(const std::string& s) {
  std::string r;
  r.reserve(s.size() + 8);
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r.push_back(c);
    }
  }
  return r;
}

// Passing through Windows-1252, as the web API's requests and answers are read.
std::string ViaAnsi(const std::string& s) { return BytesAnsiParaTexto(TextoParaBytesAnsi(s)); }

// Pads first and cuts afterwards, so the result has n characters for both shorter and longer
// input. The fixed-width export depends on it.
std::string Cortar(const std::string& s, int n) { return InicioTexto(CompletarDireita(s, n), n); }

// A value times 10000 to the nearest integer, ties to even (llrint under the
// default rounding mode), as the runtime stores a currency.

}  // namespace

// The record is already in the list when it is returned, so callers fill it in place and must not
// delete it.
TVURuIBPTaxRegistro* TVURuIBPTaxRegistros::New() {
  auto* r = new TVURuIBPTaxRegistro();
  Add(r);
  return r;
}

TVURuIBPTax::TVURuIBPTax(TComponent* AOwner) : TVURuHTTP(AOwner) {}

// With a name, reads that file. Without one, text already in Arquivo is left as it is and not
// parsed again, and an empty Arquivo leads to the download.
bool TVURuIBPTax::AbrirTabela(const std::string& AFileName) {
  if (!Trim(AFileName).empty()) {
    std::ifstream f(AFileName, std::ios::binary);
    struct stat st {};
    // Checked before Arquivo is touched, so a wrong name leaves the table loaded earlier as it
    // was.
    if (stat(AFileName.c_str(), &st) != 0 || !f)
      throw EVURuIBPTax("Arquivo informado \"" + AFileName + "\" não encontrando!");
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Arquivo.SetText(DecodificarArquivo(bytes));
    PopularItens();
  } else if (Arquivo.Count() == 0) {
    if (Trim(URLDownload).empty()) throw EVURuIBPTax("URL para download da tabela IBPT não foi informada!");
    DownloadTabela();
  }
  return fItens.Count() > 0;
}

// Reads from the stream's current position to its end and decodes the bytes like a file.
bool TVURuIBPTax::AbrirTabela(std::istream& AConteudoArquivo) {
  Arquivo.Clear();
  const std::string bytes((std::istreambuf_iterator<char>(AConteudoArquivo)), std::istreambuf_iterator<char>());
  Arquivo.SetText(DecodificarArquivo(bytes));
  return PopularItens() > 0;
}

// The lines are already text, so no decoding takes place; the list is copied and stays with the
// caller.
bool TVURuIBPTax::AbrirTabela(const TStringList* AConteudoArquivo) {
  if (!AConteudoArquivo) throw Exception("TStringList não pode ser vazio!");
  Arquivo.SetText(AConteudoArquivo->Text());
  return PopularItens() > 0;
}

// Gives true once parsing has ended, even if no row was kept. AbrirTabela looks at the item count
// instead.
bool TVURuIBPTax::DownloadTabela() {
  if (Trim(URLDownload).empty()) throw EVURuIBPTax("URL do arquivo .csv não foi informado em \"URLDownload!\"");
  HTTPGet(URLDownload);
  Arquivo = RespHTTP;
  PopularItens();
  return true;
}

// Starts from a clean state, so nothing of an earlier table remains. An empty Arquivo is refused
// before that clearing. Rejected rows are reported through OnErroImportacao and do not stop the
// load; the result is the number of rows kept.
int TVURuIBPTax::PopularItens() {
  if (Arquivo.Count() == 0) throw EVURuIBPTax("Arquivo de itens não foi baixado!");
  VersaoArquivo.clear();
  Fonte.clear();
  ChaveArquivo.clear();
  VigenciaInicio = VigenciaFim = 0;
  fItens.Clear();
  TStringList c;
  if (Arquivo.Count() > 1) {
    Dividir(Arquivo[1], c);
    if (c.Count() == kColunas) {
      VigenciaInicio = Data(c[8]);
      VigenciaFim = Data(c[9]);
      ChaveArquivo = c[10];
      VersaoArquivo = c[11];
      Fonte = c[12];
    }
  }
  auto erro = [&](const std::string& linha, const std::string& msg) {
    if (OnErroImportacao) OnErroImportacao(linha, msg);
  };
  fItens.SetCapacity(Arquivo.Count());
  for (int n = 1; n < Arquivo.Count(); ++n) {
    const std::string& linha = Arquivo[n];
    Dividir(linha, c);
    if (c.Count() != kColunas) {
      // Some published files quote the EX of the header-like rows: "Ex".
      std::string corrigida = linha;
      // Takes the quotes off the first such mark and splits again. The event still receives the
      // line as it was in the file.
      const std::size_t p = corrigida.find("\"Ex\"");
      if (p != std::string::npos) {
        corrigida.replace(p, 4, "Ex");
        Dividir(corrigida, c);
      }
    }
    // The count is tested first, since c[2] exists only from three columns on. A blank third
    // column rejects the row even when the other columns are filled.
    if (c.Count() < 3 || Trim(c[2]).empty()) {
      erro(linha, "Linha " + std::to_string(n) + ": Registro inválido, registro em branco!");
    } else if (c.Count() == kColunas) {
      std::int32_t tabela;
      if (!TryStrToInt(Trim(c[2]), tabela)) {
        // The row is not kept: half a row would reach the database as a rate of 0.
        erro(linha, "Linha " + std::to_string(n + 1) + ": '" + Trim(c[2]) + "' não é um valor inteiro válido");
        continue;
      }
      // Created only after the table number was read, so a refused row leaves no empty record
      // behind.
      TVURuIBPTaxRegistro* r = fItens.New();
      r->NCM = c[0];
      r->Excecao = c[1];
      // Any integer is accepted and cast; it is not compared with the named values of the
      // enumeration.
      r->Tabela = static_cast<TVURuIBPTaxTabela>(tabela);
      r->Descricao = c[3];
      r->FederalNacional = Taxa(c[4]);
      r->FederalImportado = Taxa(c[5]);
      r->Estadual = Taxa(c[6]);
      r->Municipal = Taxa(c[7]);
    } else {
      erro(linha, "Linha " + std::to_string(n) + ": Registro inválido, quantidade de colunas \"" +
                      std::to_string(c.Count()) + "\" diferente do esperado \"" + std::to_string(kColunas) + "\"!");
    }
  }
  return fItens.Count();
}

namespace {
// A partial search accepts the code anywhere inside the NCM, not just at its start: "0101" matches
// "01012100" and also "22010100". An empty code then matches every record. The full comparison
// ignores case.
bool CodigoConfere(const std::string& ACodigo, const std::string& ANCM, bool BuscaParcial) {
  const std::string a = Trim(ACodigo), b = Trim(ANCM);
  return BuscaParcial ? b.find(a) != std::string::npos : AnsiSameText(a, b);
}
}  // namespace

// Code, exception and table must all match, and the first such record in file order is returned,
// or null. The pointer refers to the list's own record, so it should not be kept across another
// load, which clears the list.
TVURuIBPTaxRegistro* TVURuIBPTax::Procurar(const std::string& ACodigo, const std::string& AEX,
                                           TVURuIBPTaxTabela ATabela, bool BuscaParcial) {
  if (fItens.Count() == 0) throw EVURuIBPTax(kNaoAberta);
  const std::string ex = Trim(AEX);
  for (TVURuIBPTaxRegistro* r : fItens)
    if (CodigoConfere(ACodigo, r->NCM, BuscaParcial) && AnsiSameText(Trim(r->Excecao), ex) && r->Tabela == ATabela)
      return r;
  return nullptr;
}

// Here ex and tabela are results, not filters: the first record with a matching code wins,
// whatever its exception or table. When false is returned the output arguments keep their old
// values.
bool TVURuIBPTax::Procurar(const std::string& ACodigo, std::string& ex, std::string& descricao,
                           TVURuIBPTaxTabela& tabela, double& aliqFedNac, double& aliqFedImp, double& aliqEstadual,
                           double& aliqMunicipal, bool BuscaParcial) {
  if (fItens.Count() == 0) throw EVURuIBPTax(kNaoAberta);
  for (const TVURuIBPTaxRegistro* r : fItens) {
    if (!CodigoConfere(ACodigo, r->NCM, BuscaParcial)) continue;
    ex = r->Excecao;
    descricao = r->Descricao;
    tabela = r->Tabela;
    aliqFedNac = r->FederalNacional;
    aliqFedImp = r->FederalImportado;
    aliqEstadual = r->Estadual;
    aliqMunicipal = r->Municipal;
    return true;
  }
  return false;
}

namespace {
// Blank text creates no file. The conversion comes before opening, because opening truncates a
// file that already exists. Binary mode keeps the "\r\n" endings as built.
void GravarExportacao(const std::string& AArquivo, const std::string& Texto) {
  if (Trim(Texto).empty()) return;
  const AnsiString bytes = TextoParaBytesAnsi(Texto);
  std::ofstream f(AArquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw EFCreateError("Não é possível criar o arquivo \"" + AArquivo + "\"");
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw EFCreateError("Erro ao gravar o arquivo \"" + AArquivo + "\"");
}
}  // namespace

void TVURuIBPTax::Exportar(const std::string& AArquivo, TVURuIBPTaxExporta ATipo) {
  if (fItens.Count() == 0) throw EVURuIBPTax(kNaoAberta);
  if (ATipo == exCSV) {
    Exportar(AArquivo, ";", true);
    return;
  }
  std::string t;
  // A fixed-width line takes 10 + 2 + 1 + 4 * 4 + 400 + 2 = 431 characters; 160 is only an
  // estimate for the other formats.
  t.reserve(static_cast<std::size_t>(fItens.Count()) * (ATipo == exTXT ? 431 : 160));
  // Writes a rate without its decimal point, in hundredths and four digits wide: 4.2 becomes 420
  // and then "0420".
  auto taxa4 = [](double v) { return InicioTexto(ZerosEsquerda(Numero(v * 100), 4), 4); };
  switch (ATipo) {
    case exTXT:
      for (const TVURuIBPTaxRegistro* r : fItens) {
        t += Cortar(r->NCM, 10);
        t += Cortar(r->Excecao, 2);
        t += Cortar(std::to_string(r->Tabela), 1);
        t += taxa4(r->FederalNacional) + taxa4(r->FederalImportado) + taxa4(r->Estadual) + taxa4(r->Municipal);
        t += Cortar(r->Descricao, 400);
        t += "\r\n";
      }
      break;
    case exDSV:
      for (const TVURuIBPTaxRegistro* r : fItens) {
        const std::string campos[] = {r->NCM,
                                      r->Excecao,
                                      std::to_string(r->Tabela),
                                      Numero(r->FederalNacional),
                                      Numero(r->FederalImportado),
                                      Numero(r->Estadual),
                                      Numero(r->Municipal),
                                      r->Descricao};
        for (std::size_t i = 0; i < std::size(campos); ++i) {
          // The comma goes before each field but the first, so the line has no separator at its
          // end, unlike the export with a chosen delimiter.
          if (i) t += ',';
          t += "\"" + campos[i] + "\"";
        }
        t += "\r\n";
      }
      break;
    case exXML:
      t += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax>";
      for (const TVURuIBPTaxRegistro* r : fItens) {
        // The description is free text and goes through Entidades, since a '&' or '<' in it would
        // break the markup.
        t += "<imposto><ncm>" + r->NCM + "</ncm><ex>" + r->Excecao + "</ex><tabela>" + std::to_string(r->Tabela) +
             "</tabela><aliqFedNac>" + Numero(r->FederalNacional) + "</aliqFedNac><aliqFedImp>" +
             Numero(r->FederalImportado) + "</aliqFedImp><aliqEst>" + Numero(r->Estadual) + "</aliqEst><aliqMun>" +
             Numero(r->Municipal) + "</aliqMun><descricao>" + Entidades(r->Descricao) + "</descricao></imposto>";
      }
      t += "</IBPTax>\r\n";
      break;
    case exHTML: {
      for (const char* l : {"<html>", "<head>", "    <title>Tabela Imposto no Cupom</title>",
                            "    <style type=\"text/css\">", "        body{font-family: Arial;}",
                            "        th{color:white; font-size:8pt; background-color: black;}",
                            "        tr{font-size:8pt;}", "        tr:nth-child(2n+1) {background-color: #DCDCDC;}",
                            "    </style>", "</head>", "<body>", "    <table>", "        <tr>"})
        t += std::string(l) + "\r\n";
      // These headings must keep the order of the campos array below, which fills the cells by
      // position.
      for (const char* c : {"NCM", "Exceção", "Tabela", "Aliq. Federal Nacional", "Aliq. Federal Importado",
                            "Aliq. Estadual", "Aliq. Municipal", "Descrição"})
        t += std::string(10, ' ') + "<th>" + c + "</th>\r\n";
      t += "        </tr>\r\n";
      for (const TVURuIBPTaxRegistro* r : fItens) {
        // Rates use the default format of FloatToStr here, not the fixed '.' of the other exports,
        // as this page is meant for reading.
        const std::string campos[] = {r->NCM,
                                      r->Excecao,
                                      std::to_string(r->Tabela),
                                      FloatToStr(r->FederalNacional),
                                      FloatToStr(r->FederalImportado),
                                      FloatToStr(r->Estadual),
                                      FloatToStr(r->Municipal),
                                      Entidades(r->Descricao)};
        t += "<tr>\r\n";
        for (const std::string& c : campos) t += "<td>" + c + "</td>\r\n";
        t += "</tr>\r\n";
      }
      t += "    </table>\r\n</body>\r\n</html>\r\n\r\n";
      break;
    }
    // Already handled at the top of the method; the case keeps the switch complete.
    case exCSV:
      break;
  }
  GravarExportacao(AArquivo, t);
}

// The delimiter follows every field, the last one included, so each line ends with it before the
// line break. AQuoted puts quotes around all eight fields, numbers too.
void TVURuIBPTax::Exportar(const std::string& AArquivo, const std::string& ADelimitador, bool AQuoted) {
  if (fItens.Count() == 0) throw EVURuIBPTax(kNaoAberta);
  std::string t;
  t.reserve(static_cast<std::size_t>(fItens.Count()) * 160);
  const std::string q = AQuoted ? "\"" : "";
  for (const TVURuIBPTaxRegistro* r : fItens) {
    for (const std::string& c : {r->NCM, r->Excecao, std::to_string(r->Tabela), Numero(r->FederalNacional),
                                 Numero(r->FederalImportado), Numero(r->Estadual), Numero(r->Municipal), r->Descricao})
      t += q + c + q + ADelimitador;
    t += "\r\n";
  }
  GravarExportacao(AArquivo, t);
}

// ---- Web API ----

void TVURuIBPTax::ValidarConsulta(const std::string& ACodigo, const std::string& AUF, bool Produto, int AExcecao) {
  // The checks run from configuration to arguments, and the first failure throws before any
  // request is sent.
  if (Trim(Token).empty()) throw EVURuIBPTax("Token não foi configurado no componente VURuIBPTax.");
  if (Trim(CNPJEmpresa).empty()) throw EVURuIBPTax("CNPJ não foi configurado no componente VURuIBPTax.");
  // An empty message from the validator means that the number is valid.
  if (!MensagemValidacaoCNPJ(CNPJEmpresa).empty()) throw EVURuIBPTax("CNPJ configurado é inválido.");
  if (Trim(ACodigo).empty())
    throw EVURuIBPTax(Produto ? "NCM não foi informado." : "Código NBS/LC-116 não foi informado.");
  if (Trim(AUF).empty()) throw EVURuIBPTax("UF não foi informado.");
  // Exceptions exist only for products; 0 stands for none, so just negative values are refused.
  if (Produto && AExcecao < 0)
    throw EVURuIBPTax("Informe 0 quando não houver exceção ou o código da exceção.");
}

TStringList TVURuIBPTax::ConsultarAPI(const std::string& AURL, std::string& AJSON) {
  HTTPGet(ViaAnsi(AURL));
  // The lines joined again, without the break the list adds after the last.
  std::string texto = RespHTTP.Text();
  // The size test prevents the unsigned subtraction from wrapping around on an empty answer.
  if (texto.size() >= RespHTTP.LineBreak.size()) texto.resize(texto.size() - RespHTTP.LineBreak.size());
  AJSON = ViaAnsi(texto);
  // The answer is one flat object: read as name=value lines, as it always was.
  std::string t;
  t.reserve(AJSON.size());
  // Braces and quotes are dropped and ':' becomes '=', so {"Codigo":"01012100","UF":"SP"} turns
  // into the lines Codigo=01012100 and UF=SP. AJSON itself keeps the answer as received.
  for (std::size_t i = 0; i < AJSON.size(); ++i) {
    const char c = AJSON[i];
    if (c == '{' || c == '}') continue;
    // Only a comma directly before a quote separates two members. The comma in "10,5" or in a
    // description such as "a, b" stays part of the value.
    if (c == ',' && i + 1 < AJSON.size() && AJSON[i + 1] == '"') {
      t += "\n";
      continue;
    }
    if (c == '"') continue;
    t.push_back(c == ':' ? '=' : c);
  }
  TStringList l;
  l.SetText(t);
  return l;
}

namespace {
// Takes the first line whose name matches, ignoring case, and returns what follows its first '=',
// so later ones remain in the value. A missing name gives an empty text, which Taxa and Data then
// handle with their fallback of 0.
std::string Valor(const TStringList& l, const std::string& nome) {
  for (const std::string& s : l) {
    const std::size_t eq = s.find('=');
    if (eq != std::string::npos && AnsiSameText(s.substr(0, eq), nome)) return s.substr(eq + 1);
  }
  return std::string();
}
// At most two decimals and no trailing zeros: 10.50 is sent as 10.5 and 10 as 10.
std::string ValorUnitario(double v) { return FormatFloat("0.##", v, FormatoPonto()); }

// The fields a product answer and a service answer of the web API share.
template <class DTO>
void PreencherTributos(DTO& r, const TStringList& l) {
  // A template because the two result types share these member names without needing a common
  // base. Names absent from the answer give empty texts or zeros, not an error.
  r.Codigo = Valor(l, "Codigo");
  r.UF = Valor(l, "UF");
  r.Descricao = Valor(l, "Descricao");
  r.Nacional = Taxa(Valor(l, "Nacional"));
  r.Estadual = Taxa(Valor(l, "Estadual"));
  r.Municipal = Taxa(Valor(l, "Municipal"));
  r.Importado = Taxa(Valor(l, "Importado"));
  r.VigenciaInicio = Data(Valor(l, "VigenciaInicio"));
  r.VigenciaFim = Data(Valor(l, "VigenciaFim"));
  r.Chave = Valor(l, "Chave");
  r.Versao = Valor(l, "Versao");
  r.Fonte = Valor(l, "Fonte");
  r.Valor = Taxa(Valor(l, "Valor"));
  r.ValorTributoNacional = CurrencyDigitado(Taxa(Valor(l, "ValorTributoNacional")));
  r.ValorTributoEstadual = CurrencyDigitado(Taxa(Valor(l, "ValorTributoEstadual")));
  r.ValorTributoMunicipal = CurrencyDigitado(Taxa(Valor(l, "ValorTributoMunicipal")));
  r.ValorTributoImportado = CurrencyDigitado(Taxa(Valor(l, "ValorTributoImportado")));
}
}  // namespace

TVURuIBPTaxProdutoDTO TVURuIBPTax::API_ConsultarProduto(const std::string& ANCM, const std::string& AUF, int AExcecao,
                                                        const std::string& ACodigoProprio,
                                                        const std::string& ADescricaoProduto,
                                                        const std::string& AUnidadeMedida, double AValorUnitario,
                                                        const std::string& AGtin) {
  // Comes before the address is built, so incomplete input causes no traffic.
  ValidarConsulta(ANCM, AUF, true, AExcecao);
  // Values go through AjustaParam before they enter the address, and the CNPJ is reduced to its
  // digits, so it may be configured with punctuation.
  std::string url = URLBase + "/api/v1/produtos?token=" + AjustaParam(Token) +
                    "&cnpj=" + AjustaParam(FiltrarDigitos(CNPJEmpresa)) + "&codigo=" + AjustaParam(ANCM) +
                    "&uf=" + AjustaParam(AUF) + "&ex=" + AjustaParam(std::to_string(AExcecao)) +
                    "&descricao=" + AjustaParam(ADescricaoProduto) + "&unidadeMedida=" + AjustaParam(AUnidadeMedida) +
                    "&valor=" + AjustaParam(ValorUnitario(AValorUnitario)) + "&gtin=" + AjustaParam(AGtin);
  // The caller's own product code is optional, and the parameter is left out when it is blank.
  if (!Trim(ACodigoProprio).empty()) url += "&codigoInterno=" + AjustaParam(ACodigoProprio);
  TVURuIBPTaxProdutoDTO r;
  // Stores the received text in r.JSON as a side effect, so the caller can inspect it next to the
  // parsed fields.
  const TStringList l = ConsultarAPI(url, r.JSON);
  PreencherTributos(r, l);
  r.EX = StrToIntDef(Valor(l, "EX"), 0);
  return r;
}

TVURuIBPTaxServicoDTO TVURuIBPTax::API_ConsultarServico(const std::string& ANBS_LC116, const std::string& AUF,
                                                        const std::string& ADescricaoServico,
                                                        const std::string& AUnidadeMedida, double AValorUnitario) {
  // With Produto false the exception is not examined, so the 0 passed here is only a filler.
  ValidarConsulta(ANBS_LC116, AUF, false, 0);
  const std::string url = URLBase + "/api/v1/servicos?token=" + AjustaParam(Token) +
                          "&cnpj=" + AjustaParam(FiltrarDigitos(CNPJEmpresa)) + "&codigo=" + AjustaParam(ANBS_LC116) +
                          "&uf=" + AjustaParam(AUF) + "&descricao=" + AjustaParam(ADescricaoServico) +
                          "&unidadeMedida=" + AjustaParam(AUnidadeMedida) +
                          "&valor=" + AjustaParam(ValorUnitario(AValorUnitario));
  TVURuIBPTaxServicoDTO r;
  const TStringList l = ConsultarAPI(url, r.JSON);
  PreencherTributos(r, l);
  // Tipo is read only for services, as EX is only for products; the other fields are filled by the
  // shared function.
  r.Tipo = Valor(l, "Tipo");
  return r;
}
