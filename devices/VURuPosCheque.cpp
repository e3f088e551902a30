/*
 * Keeps the print positions of each bank's cheque and looks them up by bank number. Nothing is
 * read until the first FindPosCheque, which calls Load; Load picks the text, from the file or from
 * the built-in table, and Interpretar turns each numbered section into one entry of fLista.
 * fCarregado marks the list as current, and a new file name resets it so that the next search
 * reads again. Every way of filling the list ends with BancoPadrao naming an entry that exists.
 */
#include "VURuPosCheque.h"

#include <filesystem>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace {

// Goes through the same parser as a file on disk, so an edit here must keep the INI form and the 0
// to 1000 mm range, or Load fails with the built-in table too.
const char kTextoPadrao[] = R"(; Posições de impressão de cheques, por banco.
; [Cheque]
;   Dimensao    = largura,altura do cheque em milímetros (vale para todos os bancos)
;   BancoPadrao = banco usado quando o banco pedido não tem posições
; [NNN] = número do banco, com ou sem zeros à esquerda
;   Nome        = nome do banco
;   Valor, Extenso, Favorecido, Cidade, Dia, Mes, Ano, Complemento
;               = X,Y em milímetros a partir do canto do cheque
[Cheque]
Dimensao=154,93
BancoPadrao=341

[001]
Nome=BANCO DO BRASIL
Dimensao=154,93
Valor=43,63
Extenso=145,60
Favorecido=165,45
Cidade=100,38
Dia=70,38
Mes=55,38
Ano=17,38
Complemento=165,10

[033]
Nome=SANTANDER
Dimensao=154,93
Valor=50,65
Extenso=145,58
Favorecido=165,47
Cidade=95,40
Dia=60,40
Mes=45,40
Ano=14,40
Complemento=165,12

[104]
Nome=CAIXA
Dimensao=154,93
Valor=45,68
Extenso=148,60
Favorecido=165,48
Cidade=103,38
Dia=67,38
Mes=53,38
Ano=14,38
Complemento=165,12

[237]
Nome=BRADESCO
Dimensao=154,93
Valor=46,67
Extenso=150,58
Favorecido=165,45
Cidade=105,38
Dia=67,38
Mes=55,38
Ano=17,38
Complemento=165,14

[341]
Nome=ITAU UNIBANCO
Dimensao=154,93
Valor=45,67
Extenso=150,60
Favorecido=165,47
Cidade=95,40
Dia=60,40
Mes=50,40
Ano=18,40
Complemento=165,10

[389]
Nome=MERCANTIL
Dimensao=154,93
Valor=45,65
Extenso=150,60
Favorecido=165,45
Cidade=113,38
Dia=56,38
Mes=45,38
Ano=13,38
Complemento=165,12

[399]
Nome=HSBC
Dimensao=154,93
Valor=45,68
Extenso=145,60
Favorecido=165,47
Cidade=90,40
Dia=60,40
Mes=50,40
Ano=17,40
Complemento=165,10

[748]
Nome=SICREDI
Dimensao=154,93
Valor=45,67
Extenso=155,60
Favorecido=165,48
Cidade=100,41
Dia=70,41
Mes=57,41
Ano=20,41
Complemento=165,13

[756]
Nome=SICOOB
Dimensao=154,93
Valor=43,65
Extenso=145,60
Favorecido=165,50
Cidade=105,42
Dia=67,42
Mes=55,42
Ano=23,42
Complemento=165,15
)";

// Far beyond any cheque (or any paper a cheque station takes), and small enough
// that the conversion to printer dots never overflows.
constexpr int kMaxMilimetrosCheque = 1000;

// "X,Y": text before the first comma is X, after it Y, each a whole number or 0.
// A number outside 0 .. kMaxMilimetrosCheque is refused: it can be neither a
// size nor a place on a cheque.
TVURuPonto LerPonto(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave) {
  const std::string v = Ini.ReadString(Secao, Chave, "");
  const std::size_t virgula = v.find(',');
  TVURuPonto p;
  // "43,63" gives X=43 and Y=63. Without a comma the whole text is X, so "43" gives 43,0, and a
  // missing key gives 0,0. In "43,6,3" the Y text is "6,3", which is no whole number, so Y is 0.
  p.X = StrToIntDef(v.substr(0, virgula), 0);
  p.Y = virgula == std::string::npos ? 0 : StrToIntDef(v.substr(virgula + 1), 0);
  auto fora = [](int n) { return n < 0 || n > kMaxMilimetrosCheque; };
  if (fora(p.X) || fora(p.Y)) {
    throw EPosPrinterException("Posições de Cheques: [" + Secao + "] " + Chave + "=" + v + " fora da faixa de 0 a " +
                               std::to_string(kMaxMilimetrosCheque) + " mm");
  }
  return p;
}

}  // namespace

const char* TVURuPosCheques::TextoPadrao() { return kTextoPadrao; }

TVURuPosCheques::TVURuPosCheques(const std::string& APosChequeIni, const std::string& AResourceName) {
  fFileName = APosChequeIni.empty() ? PastaAplicacao() + "VURuPosCheque.ini" : APosChequeIni;
  if (!AResourceName.empty()) ResourceName = AResourceName;
  Clear();
}

void TVURuPosCheques::SetFileName(const std::string& Valor) {
  // Setting the same name again keeps the loaded list, even if the file has changed on disk; call
  // Load for that.
  if (Valor == fFileName) return;
  std::error_code ec;
  // An empty name is accepted: it makes Load go straight to the built-in table. The error_code
  // form turns a file system error into "not found" instead of another exception type.
  if (!Valor.empty() && !std::filesystem::is_regular_file(Valor, ec)) {
    throw EPosPrinterException("Arquivo: " + Valor + " não encontrado");
  }
  fFileName = Valor;
  fCarregado = false;
}

void TVURuPosCheques::Clear() {
  fLista.Clear();
  Dimensao = TVURuPonto{154, 93};
  BancoPadrao = 0;
}

int TVURuPosCheques::Add(TVURuPosCheque* ACheque) { return fLista.Add(ACheque); }

void TVURuPosCheques::Load() {
  // Starting from empty means that layouts put in with Add before the first search are dropped
  // here. Call Load first, then Add.
  Clear();
  std::string texto;
  bool lido = false;
  std::error_code ec;
  // The file wins when it exists. The built-in table answers only to its own ResourceName, so any
  // other name without a file ends in the exception below.
  if (!fFileName.empty() && std::filesystem::is_regular_file(fFileName, ec)) {
    TStringList l;
    l.LoadFromFile(fFileName);
    texto = l.Text();
    lido = true;
  } else if (ResourceName == "VURuPosCheque") {
    texto = kTextoPadrao;
    lido = true;
  }
  if (!lido) throw EPosPrinterException("Erro ao carregar Posições de Cheques");
  try {
    Interpretar(texto);
  } catch (...) {
    // A refused file leaves no half-read list behind; the next search reads it again.
    Clear();
    throw;
  }
  fCarregado = true;
}

void TVURuPosCheques::Interpretar(const std::string& Texto) {
  TMemIniFile ini;
  ini.SetText(Texto);
  // LerPonto reads a missing key as 0,0, so the key is tested first to keep the 154 x 93 set by
  // Clear.
  if (ini.ValueExists("Cheque", "Dimensao")) {
    const TVURuPonto d = LerPonto(ini, "Cheque", "Dimensao");
    Dimensao = d;
  }
  BancoPadrao = ini.ReadInteger("Cheque", "BancoPadrao", 0);
  TStringList secoes;
  ini.ReadSections(secoes);
  for (const std::string& s : secoes) {
    // "[001]" and "[1]" both become bank 1. If a file has both, both enter the list and
    // FindPosCheque returns the one added first.
    const int banco = StrToIntDef(s, 0);
    if (banco <= 0) continue;  // "Cheque", "000" and names that are not numbers
    auto* c = new TVURuPosCheque();
    c->CodBanco = banco;
    c->Nome = ini.ReadString(s, "Nome", "");
    c->Valor = LerPonto(ini, s, "Valor");
    c->Extenso = LerPonto(ini, s, "Extenso");
    c->Favorecido = LerPonto(ini, s, "Favorecido");
    c->Cidade = LerPonto(ini, s, "Cidade");
    c->Dia = LerPonto(ini, s, "Dia");
    c->Mes = LerPonto(ini, s, "Mes");
    c->Ano = LerPonto(ini, s, "Ano");
    c->Complemento = LerPonto(ini, s, "Complemento");
    fLista.Add(c);
  }
  bool temPadrao = false;
  for (int i = 0; i < fLista.Count() && !temPadrao; ++i) temPadrao = fLista[i]->CodBanco == BancoPadrao;
  if (temPadrao) return;
  // The default bank has no section of its own: the first bank read takes its place, so a fallback
  // search still finds something.
  if (fLista.Count() > 0) {
    BancoPadrao = fLista[0]->CodBanco;
    return;
  }
  // With no bank at all, one generic layout is made under code 0. BancoPadrao is 0 as well, so the
  // fallback loop of FindPosCheque reaches it for whatever bank is asked.
  BancoPadrao = 0;
  auto* p = new TVURuPosCheque();
  p->CodBanco = 0;
  p->Nome = "PADRAO";
  p->Valor = {43, 63};
  p->Extenso = {145, 60};
  p->Favorecido = {165, 45};
  p->Cidade = {100, 38};
  p->Dia = {70, 38};
  p->Mes = {55, 38};
  p->Ano = {17, 38};
  p->Complemento = {165, 10};
  fLista.Insert(0, p);
}

// Returns the list's own entry, not a copy, so changes made through the pointer show in later
// searches. The bank itself is tried first and the default only in a second pass.
TVURuPosCheque* TVURuPosCheques::FindPosCheque(int ACodBanco, bool UsaPadraoSeNaoAchar) {
  if (!fCarregado) Load();
  for (int i = 0; i < fLista.Count(); ++i) {
    if (fLista[i]->CodBanco == ACodBanco) return fLista[i];
  }
  if (!UsaPadraoSeNaoAchar) return nullptr;
  for (int i = 0; i < fLista.Count(); ++i) {
    if (fLista[i]->CodBanco == BancoPadrao) return fLista[i];
  }
  return nullptr;
}
