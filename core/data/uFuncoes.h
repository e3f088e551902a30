#pragma once
// Small routines for text, numbers, tax numbers, arrays, data, forms and files
// that the whole program shares. They keep no state; failures are exceptions
// unless a routine says otherwise.

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <initializer_list>

#include "Mensagens.h"

class QLabel;
class QLineEdit;
class TMemDataSet;
class TQuery;
class TQueryCadastro;

// ---- Text

// `texto` padded with the first character of `preenche` (a blank when it is
// empty): "E" left-aligned (fill on the right), "D" right-aligned, "C" centred
// (left fill (largura - length) div 2); any other code pads nothing. The result is
// then cut to its first `largura` characters.
QString AlinhaTexto(const QString& texto, const QString& alinhamento, int largura,
                    const QString& preenche);
// The first character of `caractere` repeated; "" for a count of 0 or less.
QString RepeteCaractere(const QString& caractere, int quantidade);
// `texto` in pieces of `largura` characters: the first line prefix + piece +
// suffix, each further one CR LF + blanks under the prefix + piece + blanks under
// the suffix; every piece left-aligned in `largura`.
QString QuebraTextoColunas(const QString& texto, int largura, const QString& prefixo,
                           const QString& sufixo);
// The trimmed pieces between separators, empty ones left out.
QStringList SeparaTexto(const QString& texto, QChar separador);
// The lines joined by CR LF (`quebraLinha`) or by the separator, trimmed.
QString JuntaTextos(const QStringList& linhas, bool quebraLinha, const QString& separador);
QString JuntaInteiros(const QList<int>& numeros, const QString& separador);
bool TextoVazio(const QString& texto);
// Whether the text is a number in the station's format ("1.234,5").
bool TextoEhNumero(const QString& texto);
QString ApenasDigitos(const QString& texto);
QString FiltraDigitos(const QString& texto);
// Every character followed by a blank; characters outside the printable set as
// "#" and their code ("#13 " for a CR).
QString DescreveCaracteres(const QString& texto);
// "mm:ss" ("62:05" for 3725 seconds; minutes grow past two digits).
QString SegundosParaMinutos(unsigned segundos);
// Minutes of an "hh:mm" text; a part that is no number throws Exception.
int HoraParaMinutos(const QString& hora);

// ---- Numbers and tax numbers

// Rounded half away from zero to `casas` decimals, on the value's 15 significant
// digits (2.675 gives 2.68, not the 2.67 its binary value would).
double ArredondaValor(int casas, double valor);
bool ValidaCNPJ(const QString& cnpj);
bool ValidaCPF(const QString& cpf);

// ---- Arrays (the argument lists of the list and search forms and of the data
// helpers)

QStringList ListaTextos(std::initializer_list<QString> textos);
QList<int> ListaInteiros(std::initializer_list<int> numeros);
QVariantList ListaVariants(std::initializer_list<QVariant> valores);
QList<int> CopiaInteiros(const QList<int>& numeros);
QStringList CopiaTextos(const QStringList& textos);
bool InteiroNoArray(int valor, std::initializer_list<int> numeros);
bool ContemInteiro(int valor, const QList<int>& numeros);

// ---- Data

// Empties `destino` and appends every row of `origem` from its first, each source
// column copied into the target column of the same name (case ignored); the
// source ends at its end.
void CopiaRegistrosDataSet(TQuery& origem, TMemDataSet& destino);

// What a list shows of a query column: its caption, whether it is shown and the
// display format of a number column ("#,##0.00"). Columns that no entry names show
// under their names, visible, without display format.
struct TColunaPlanilha {
  QString Nome;
  QString DisplayLabel;
  bool Visible = true;
  QString DisplayFormat;
};
// Asks for an XLSX file (asking before overwriting one) and writes the query's rows
// to it with GravaPlanilha; a query without rows asks nothing. The query ends at
// its end.
void ExportaPlanilha(TQuery& query, bool somenteVisiveis, const QList<TColunaPlanilha>& colunas = {});
// The sheet "Planilha 1": a header row of captions (trimmed; the field name when
// blank), then one row per query row. Real columns are number cells rounded to
// their display format's decimals (three without one); dates, times, Booleans
// ("VERDADEIRO"/"FALSO") and everything else are text. False when no column is to
// be written (no file then); a file that cannot be written throws Exception.
bool GravaPlanilha(TQuery& query, bool somenteVisiveis, const QString& arquivo,
                   const QList<TColunaPlanilha>& colunas = {});
// The code typed in `edCodigo` and its description: blank edit, code 0 and label
// cleared; otherwise the code (0 when not a number) fills the "%d" of `sqlFormato`
// and BuscaString looks up the description, which the label shows; not found, the
// focus goes back to the edit, the label is cleared and the code is 0.
void PreencheDescricaoCodigo(int& codigo, QLineEdit* edCodigo, QLabel* lbDescricao,
                             const QString& sqlFormato, const QString& nome, bool avisa);
// The digits of `valor` written through `mascara`: each "9" takes the next digit,
// any other character is copied, and writing stops when the digits run out; no
// mask gives the bare digits.
QString AplicaMascaraDigitos(const QString& valor, const QString& mascara);
// The same on a column of an edit form's data set, only while it is inserting or
// editing.
void AplicaMascaraDigitos(TQueryCadastro& dados, const QString& campo, const QString& mascara);
// Focuses the control; errors are ignored.
void FocaCampo(QWidget* controle);

// ---- Forms and questions

// The registry of open windows: every window the program opens on its own (not
// as the child of another) is registered, so that one search finds it and the
// log-off closes it. A window leaves the registry when it is destroyed.
void RegistraJanela(QWidget* janela);
// The registered windows still alive, in the order they were registered.
QList<QWidget*> JanelasAbertas();

// The open window of class T whose name is `nome`, or nullptr.
template <class T>
T* LocalizaForm(const QString& nome) {
  for (QWidget* w : JanelasAbertas())
    if (auto* f = dynamic_cast<T*>(w); f && f->objectName() == nome) return f;
  return nullptr;
}

// The error text of AbreFormUnico (exposed for the template).
QString TextoErroAbreForm(const std::exception& e);

// Brings the window of that name to the front when it is open; otherwise creates
// it into `form` and registers it. An error is shown ("ERROR: " + class + " - " +
// message) and ends the action silently.
template <class T>
void AbreFormUnico(T*& form, const QString& nome) {
  if (T* aberto = LocalizaForm<T>(nome)) {
    form = aberto;
    form->raise();
    form->activateWindow();
    return;
  }
  try {
    form = new T();
    form->setObjectName(nome);
    RegistraJanela(form);
  } catch (const std::exception& e) {
    MostraAviso(TextoErroAbreForm(e), kTituloAtencao);
    Abort();
  }
}

// A Yes/No question; `botaoPadrao` 0 for Yes, 1 for No (any other value returns
// false without asking). True on Yes.
bool PerguntaSimNao(const QString& pergunta, const QString& titulo, int botaoPadrao);

// ---- Files and system

// Creates the folder with its missing parents; throws Exception
// 'Diretório "<pasta>" não encontrado.' when it still does not exist.
void ForcaDiretorio(const QString& pasta);
// The path with a trailing "/" (a trailing "\" of a Windows path also counts).
QString IncluiBarraFinal(const QString& caminho);
// Names (without folder) of the ordinary files matching the wildcards of the
// path's last part ("CONF/IMP_*.xml").
QStringList ListaArquivos(const QString& caminho);
// The station's name: the host name without its domain, upper case, at most 256
// characters; "" when it cannot be read.
QString NomeComputador();
namespace quorvi::internal {
// The station's name for the tests that play two stations on one machine
// (empty: the host's again).
void DefineNomeComputador(const QString& nome);
}  // namespace quorvi::internal
// Appends "dd/mm/yyyy hh:nn:ss" + two blanks + the tag in 30 columns + the text to
// the folder's "ServerSAT_ddmmyyyy.log".
void GravaLogServerSAT(const QString& pasta, const QString& tag, const QString& texto);
