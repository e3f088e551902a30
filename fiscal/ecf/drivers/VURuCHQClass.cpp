/*
 * Finds where each part of a cheque is printed for a given bank, and keeps the lines of a
 * configurable text file. Layouts come from the "Formato" section of an INI file, or from a
 * built-in table when that file does not exist; both go through the same line parser into the list
 * that AchaModeloBanco searches, with bank "000" as fallback. Both classes look first at a file
 * named by the caller, then at a default name in the application folder, then at built-in values.
 * Both also load on first use, so a lookup can raise a loading error.
 */
#include "VURuCHQClass.h"

#include <algorithm>
#include <filesystem>

#include "VURuECFClass.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

// The layouts of the banks' forms the Bematech library ships with.
const struct {
  // The key is written as CodigoBancoCheque gives it, three digits with leading zeros, because the
  // search compares text.
  const char* banco;
  const char* valor;
} kModelosPadrao[] = {
    {"000", "51,04,01,05,06,60,65,81,01,06,08,11,14"},
    {"001", "51,10,01,06,18,50,54,71,02,05,08,10,12"},
    {"003", "49,08,01,05,18,52,55,72,01,05,07,09,12"},
    {"004", "52,09,01,05,18,50,53,72,02,06,09,11,13"},
    {"006", "56,10,01,05,15,43,48,72,01,06,08,10,13"},
    {"008", "56,17,01,07,18,50,55,71,03,06,09,11,13"},
    {"021", "52,12,01,04,18,49,53,71,02,07,09,11,13"},
    {"022", "52,07,01,04,15,44,49,71,02,06,08,10,13"},
    {"024", "51,07,01,05,18,48,52,72,01,05,07,09,12"},
    {"027", "52,12,01,06,18,45,55,71,01,05,08,10,12"},
    {"028", "55,06,01,05,18,50,53,71,01,05,08,10,12"},
    {"029", "55,12,01,04,18,50,55,72,01,06,08,10,13"},
    {"031", "55,13,01,04,18,45,49,69,01,05,08,10,12"},
    {"032", "56,14,01,04,18,45,49,71,02,05,07,09,12"},
    {"033", "48,17,01,06,18,46,50,71,02,06,08,11,13"},
    {"034", "49,14,01,04,15,45,57,71,01,05,07,09,11"},
    {"035", "59,07,01,06,18,52,56,72,02,06,08,10,13"},
    {"036", "58,11,01,05,18,50,53,72,02,06,08,10,12"},
    {"037", "58,08,01,05,18,51,54,72,02,06,08,10,12"},
    {"038", "56,10,01,04,18,51,56,72,02,07,10,12,14"},
    {"039", "49,24,01,04,18,45,56,70,01,05,07,09,11"},
    {"041", "56,09,01,04,18,54,61,72,03,07,09,12,14"},
    {"047", "52,08,01,05,18,47,50,72,01,05,07,10,12"},
    {"048", "54,12,01,04,18,45,49,68,02,05,08,10,13"},
    {"059", "50,15,01,05,18,55,59,72,01,05,07,09,11"},
    {"070", "54,05,01,05,18,48,52,72,02,06,08,10,12"},
    {"104", "56,13,01,04,18,48,53,72,01,04,07,10,12"},
    {"106", "52,12,01,05,18,52,55,71,02,07,09,11,13"},
    {"151", "54,06,01,04,18,47,52,71,01,05,07,10,12"},
    {"153", "51,09,01,05,18,51,55,72,01,05,08,10,13"},
    {"168", "53,05,01,05,18,54,57,71,02,06,08,11,13"},
    {"200", "52,06,01,05,18,47,52,71,01,05,07,10,12"},
    {"201", "52,11,01,04,18,47,51,71,01,05,07,09,11"},
    {"206", "56,14,01,06,18,53,56,72,01,06,08,10,13"},
    {"207", "50,04,01,05,18,48,52,71,02,06,08,11,13"},
    {"211", "48,11,01,05,18,52,56,71,03,07,09,12,14"},
    {"215", "55,06,01,05,18,51,54,71,02,05,08,10,13"},
    {"220", "56,09,01,05,18,49,53,71,02,05,08,10,12"},
    {"230", "50,12,01,05,18,54,58,71,02,05,08,10,13"},
    {"231", "52,12,01,05,18,53,58,72,02,06,08,10,12"},
    {"237", "50,01,01,04,18,50,54,71,02,06,09,11,14"},
    {"244", "48,14,01,04,18,49,53,71,03,06,09,11,13"},
    {"254", "51,09,01,05,18,53,56,71,01,05,08,11,14"},
    {"275", "51,07,01,04,18,46,52,68,03,08,10,12,14"},
    {"282", "56,12,01,05,18,50,54,71,02,06,08,10,13"},
    {"291", "52,12,01,05,18,47,49,71,02,06,08,10,12"},
    {"294", "50,05,01,05,18,54,56,71,02,05,07,10,12"},
    {"302", "51,07,01,05,18,47,51,71,02,06,08,10,13"},
    {"308", "57,11,01,06,18,47,50,72,02,06,08,10,12"},
    {"320", "54,06,01,04,18,48,51,72,02,05,08,10,13"},
    {"334", "54,06,01,04,18,54,57,71,02,06,08,10,12"},
    {"341", "54,08,01,05,18,50,54,72,02,06,09,12,15"},
    {"346", "54,12,01,05,18,54,57,71,02,05,08,10,12"},
    {"347", "53,15,01,04,18,47,51,72,02,06,09,11,14"},
    {"351", "52,14,01,05,18,55,58,72,01,05,07,10,12"},
    {"353", "52,07,01,05,18,53,58,71,02,05,07,10,12"},
    {"356", "52,11,01,04,18,45,49,71,01,05,07,10,12"},
    {"369", "47,07,01,05,18,51,55,71,02,06,08,10,12"},
    {"370", "52,06,01,05,18,47,50,71,01,05,07,10,12"},
    {"372", "51,07,01,04,18,46,49,71,02,06,08,11,13"},
    {"376", "54,07,01,04,18,54,58,72,02,06,08,10,12"},
    {"388", "46,09,01,06,18,48,52,72,02,06,09,11,14"},
    {"389", "52,06,01,05,18,53,58,72,02,07,09,12,14"},
    {"392", "49,12,01,05,18,54,58,72,02,05,07,11,13"},
    {"394", "51,05,01,05,18,51,55,71,01,05,07,09,13"},
    {"399", "54,12,01,04,18,52,57,72,01,05,07,10,12"},
    {"409", "55,12,01,04,23,52,58,71,04,07,09,11,13"},
    {"415", "54,12,01,06,18,50,54,72,03,07,10,12,14"},
    {"420", "54,08,01,04,18,50,54,72,02,06,08,10,13"},
    {"422", "58,17,03,07,18,52,58,72,03,06,08,11,13"},
    {"424", "58,12,01,04,18,50,55,71,02,06,09,11,13"},
    {"434", "56,08,01,05,18,50,54,72,02,06,09,11,13"},
    {"453", "54,12,01,05,18,51,56,72,03,07,10,12,14"},
    {"456", "48,11,01,05,18,47,50,71,02,06,08,10,12"},
    {"464", "51,16,01,05,18,56,58,72,02,06,09,11,13"},
    {"472", "53,12,01,05,18,50,53,71,02,06,09,10,14"},
    {"477", "55,08,01,05,18,52,57,72,03,07,09,11,14"},
    {"479", "53,07,01,05,18,50,53,71,02,06,08,10,12"},
    {"483", "52,08,01,05,18,47,50,71,02,05,07,09,11"},
    {"487", "58,17,01,05,18,48,52,72,02,06,08,11,13"},
    {"494", "51,09,01,05,18,50,53,71,02,06,08,10,13"},
    {"602", "56,10,01,03,18,47,52,66,02,05,07,10,13"},
    {"603", "52,05,01,02,18,51,56,72,03,08,10,13,17"},
    {"607", "51,09,01,05,18,53,56,72,02,05,08,10,12"},
    {"610", "55,15,01,05,18,53,58,71,01,06,08,10,12"},
    {"630", "49,05,01,05,18,47,52,71,01,06,08,10,13"},
    {"718", "51,07,01,05,18,48,53,71,01,06,08,10,13"},
    {"756", "51,10,01,06,18,50,54,71,02,05,08,10,12"},
    {"995", "44,10,01,03,32,30,30,25,20,04,06,09,10"},
    {"996", "61,10,01,03,57,30,30,25,16,04,06,09,02"},
};

// The error_code form makes a path that cannot be examined count as absent instead of throwing. An
// empty name and a folder are absent too.
bool Existe(const std::string& Arquivo) {
  std::error_code e;
  return !Arquivo.empty() && fs::is_regular_file(Arquivo, e);
}

// One "Formato" line, "|" already read as ",": twelve numbers ended by a
// comma and a thirteenth that ends at its first blank. False when it is not.
bool LerLinha(const std::string& Chave, std::string Valor, TVURuCHQModelo& m) {
  // The numbers are collected here first, so a refused line leaves m untouched.
  std::int32_t n[13];
  for (int i = 0; i < 13; ++i) {
    Valor = Trim(Valor);
    std::string parte;
    if (i < 12) {
      const std::size_t virgula = Valor.find(',');
      parte = Valor.substr(0, virgula);
      Valor = Valor.substr(virgula + 1);
    } else {
      // Whatever follows the first blank is dropped, so a line ending in "12 note" still gives 12
      // as its last number.
      parte = Valor.substr(0, Valor.find(' '));
    }
    parte = Trim(parte);
    // One sign is allowed in front. Any other character that is not a digit refuses the whole
    // line, not just this number.
    if (parte.empty() || !SoDigitos(parte.front() == '-' || parte.front() == '+' ? parte.substr(1) : parte))
      return false;
    n[i] = StrToIntDef(parte, 0);
  }
  // Reached only when all thirteen numbers were read. Day, month and year have columns of their
  // own but no line number.
  m.Banco = Chave;
  m.ColunaValor = n[0];
  m.ColunaExtenso1 = n[1];
  m.ColunaExtenso2 = n[2];
  m.ColunaFavorecido = n[3];
  m.ColunaLocal = n[4];
  m.ColunaDia = n[5];
  m.ColunaMes = n[6];
  m.ColunaAno = n[7];
  m.LinhaValor = n[8];
  m.LinhaExtenso1 = n[9];
  m.LinhaExtenso2 = n[10];
  m.LinhaFavorecido = n[11];
  m.LinhaLocal = n[12];
  return true;
}

}  // namespace

void TVURuCHQModelos::SetArquivoBemaFiINI(const std::string& Value) {
  // Setting the current path again does not reread the file; CarregaModelos does that. An empty
  // Value passes only while no path is set, and otherwise raises the exception below.
  if (Value == fsArquivoBemaFiINI) return;
  if (!Existe(Value)) throw Exception("Arquivo " + Value + " não encontrado.");
  // CarregaModelos takes its path from the field, so the new one has to be in place before the
  // call. The old one is kept to be put back if loading throws.
  const std::string antes = fsArquivoBemaFiINI;
  fsArquivoBemaFiINI = Value;
  try {
    CarregaModelos();
  } catch (...) {
    fsArquivoBemaFiINI = antes;
    throw;
  }
}

void TVURuCHQModelos::CarregaModelos() {
  std::string erro;
  // The file may have gone since it was set. The error is only noted here, so the list is still
  // filled from the default place before the exception at the end.
  if (!fsArquivoBemaFiINI.empty() && !Existe(fsArquivoBemaFiINI)) {
    erro = "Arquivo não encontrado.";
    fsArquivoBemaFiINI.clear();
  }
  const std::string arquivo =
      fsArquivoBemaFiINI.empty() ? (fs::path(PastaAplicacao()) / "BemaFi32.ini").string() : fsArquivoBemaFiINI;
  Clear();
  // Kept because it is needed twice: it chooses between file and built-in table, and later tells
  // an unusable file from no file.
  const bool existe = Existe(arquivo);
  // Read in memory only: the built-in table never reaches a file.
  TMemIniFile ini = existe ? TMemIniFile(arquivo) : TMemIniFile();
  if (!existe)
    for (const auto& m : kModelosPadrao) ini.WriteString("Formato", m.banco, m.valor);
  TStringList linhas;
  ini.ReadSectionValues("Formato", linhas);
  // Lines that do not fit are skipped without an error, so one bad line costs one bank and not the
  // whole file.
  for (int i = 0; i < linhas.Count(); ++i) {
    std::string linha = linhas[i];
    // Both separators are accepted: "51|10|01" reads the same as "51,10,01".
    for (char& c : linha)
      if (c == '|') c = ',';
    // Twelve commas separate thirteen numbers. The count is taken over the whole line, before key
    // and value are split.
    if (std::count(linha.begin(), linha.end(), '=') != 1 || std::count(linha.begin(), linha.end(), ',') != 12)
      continue;
    const std::size_t igual = linha.find('=');
    auto* m = new TVURuCHQModelo;
    // On success the record passes to the list. A refused one is in no list, so it must be deleted
    // here.
    if (LerLinha(Trim(linha.substr(0, igual)), Trim(linha.substr(igual + 1, 255)), *m))
      Add(m);
    else
      delete m;
  }
  if (Count() == 0 && existe) {
    erro = "Formatação do arquivo não está correta \r\nUse o mesmo formato do arquivo BemaFI32.INI da Bematech ";
    if (!fsArquivoBemaFiINI.empty()) {
      // The path is cleared before the nested call, which makes that call use the default file or
      // the table. With the path empty it cannot nest again.
      fsArquivoBemaFiINI.clear();
      try {
        CarregaModelos();
      } catch (...) {
        // The file asked for is the one to report.
      }
    }
  }
  // Thrown last, after any fallback has been loaded, so a caller that catches it can go on with
  // the models now in the list.
  if (!erro.empty())
    throw Exception("Erro lendo arquivo: " + arquivo + "\r\n" + erro + "\r\n(Valores padrões serão utilizados.)");
}

TVURuCHQModelo* TVURuCHQModelos::AchaModeloBanco(const std::string& Banco) {
  // The first lookup loads the list, so the exceptions of CarregaModelos can come out of here.
  if (Count() == 0) CarregaModelos();
  // Three digits with leading zeros; a longer code is kept whole, so it never
  // takes the layout of the bank its first three digits happen to name.
  std::string codigo = CodigoBancoCheque(Banco, false);
  // If a bank occurs twice, the first entry wins. Keys are compared as the file writes them,
  // without padding.
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->Banco == codigo) return (*this)[i];
  // A bank without a layout gets that of "000". The test stops the recursion, so null is returned
  // only when "000" is missing too. The result belongs to the list, so do not hold it across a
  // reload, which clears the list.
  if (codigo != "000") return AchaModeloBanco("000");
  return nullptr;
}

std::string CodigoBancoCheque(const std::string& Banco, bool AteTresDigitos) {
  std::int64_t n = 0;
  // With AteTresDigitos a number above 999 is refused. Without it, 1234 passes and is returned
  // whole.
  if (!vuruecf::TentaInteiro(Banco, n) || (AteTresDigitos && n > 999))
    throw EVURuECFCMDInvalido(TextoNativo("Código de banco inválido: " + Banco));
  // Going through the number evens out the zeros: "1" and "0001" both become "001".
  std::string codigo = std::to_string(n);
  if (codigo.size() < 3) codigo.insert(0, 3 - codigo.size(), '0');
  return codigo;
}

// Nothing is read here. The default file is looked for at the first call of Linhas or SetArquivo.
TVURuCHQArquivoLinhas::TVURuCHQArquivoLinhas(std::string ArquivoPadrao, std::vector<std::string> LinhasPadrao)
    : fsArquivoPadrao(std::move(ArquivoPadrao)), fsLinhasPadrao(std::move(LinhasPadrao)) {}

void TVURuCHQArquivoLinhas::SetArquivo(const std::string& Arquivo) {
  // Carrega reads the field, so it is set first. Unlike the layouts, the same path set again does
  // reread the file, and an empty one selects the default file.
  fsArquivo = Arquivo;
  Carrega();
}

void TVURuCHQArquivoLinhas::Carrega() {
  if (!fsArquivo.empty() && !Existe(fsArquivo)) {
    // Forgotten, so the next load takes the default file or the built-in lines.
    const std::string nome = fsArquivo;
    fsArquivo.clear();
    throw EVURuECFErro(TextoNativo("Arquivo " + nome + " não encontrado. Valores padrões serão utilizados."));
  }
  const std::string arquivo =
      fsArquivo.empty() ? (fs::path(PastaAplicacao()) / fsArquivoPadrao).string() : fsArquivo;
  // Old lines are dropped only after the check above, so a missing file raises before they are
  // touched.
  fsLinhas.Clear();
  if (Existe(arquivo))
    fsLinhas.LoadFromFile(arquivo);
  else
    fsLinhas.Lines = fsLinhasPadrao;
}

const TStringList& TVURuCHQArquivoLinhas::Linhas() {
  // An empty list stands for not loaded yet, so an empty file is read again at each call. The
  // reference returned is to the member itself, and its content changes with the next load.
  if (fsLinhas.Count() == 0) Carrega();
  return fsLinhas;
}
