/*
 * Gathers the small helpers other routines call: fixed-width text, check digits of tax numbers,
 * copying query rows to a memory table, description lookups, the list of open windows, folders and
 * the station's name. Nearly all work on their arguments alone. Two function-level statics keep
 * state between calls: the window list, pruned of destroyed windows at each use, and the defined
 * computer name, which goes before the system's. ApenasDigitos feeds both the tax number checks
 * and the digit masks, and AlinhaTexto lays out the log lines.
 */
#include "uFuncoes.h"

#include <QPointer>

#include <cxxabi.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Funcao_DB.h"
#include "VURuDinheiro.h"
#include "VURuTypes.h"
#include "uFormatoBR.h"
#include "uMemDataSet.h"
#include "uQueryCadastro.h"

// ---- Text

QString AlinhaTexto(const QString& texto, const QString& alinhamento, int largura,
                    const QString& preenche) {
  // Only the first character of `preenche` is used. "E" keeps the text at the left, "D" at the
  // right and "C" in the middle; with another letter a short text comes back unpadded.
  const QChar c = preenche.isEmpty() ? QChar(u' ') : preenche.at(0);
  const int falta = largura - int(texto.size());
  QString r;
  if (falta > 0 && alinhamento == u'E') {
    r = texto + QString(falta, c);
  } else if (falta > 0 && alinhamento == u'D') {
    r = QString(falta, c) + texto;
  } else if (falta > 0 && alinhamento == u'C') {
    // An odd remainder goes to the right: "ab" in 5 columns lacks 3, so 1 blank stands before it
    // and 2 after.
    const int esquerda = falta / 2;
    r = QString(esquerda, c) + texto + QString(falta - esquerda, c);
  } else {
    r = texto;
  }
  // Cuts a text longer than the width, whatever the alignment. The max matters for a negative
  // width, as left() would then return the whole text.
  return r.left(std::max(largura, 0));
}

QString RepeteCaractere(const QString& caractere, int quantidade) {
  if (quantidade <= 0 || caractere.isEmpty()) return {};
  return QString(quantidade, caractere.at(0));
}

QString QuebraTextoColunas(const QString& texto, int largura, const QString& prefixo,
                           const QString& sufixo) {
  // A width of zero or less would never advance `i` and the loop below would not end, so the text
  // goes out in one piece.
  if (largura <= 0) return prefixo + texto + sufixo;
  // Blanks as wide as the prefix and suffix keep the later lines aligned under the first: "abcdef"
  // in 4 columns between "[" and "]" gives "[abcd]" and then " ef   ".
  const QString recuo(prefixo.size(), u' '), fecho(sufixo.size(), u' ');
  QString r;
  r.reserve((texto.size() / largura + 1) * (largura + prefixo.size() + sufixo.size() + 2));
  qsizetype i = 0;
  // Tested at the end so that an empty text still gives one line, blanks between prefix and
  // suffix.
  do {
    const QString pedaco = texto.mid(i, largura).leftJustified(largura, u' ');
    if (i == 0)
      r += prefixo + pedaco + sufixo;
    else
      r += QStringLiteral("\r\n") + recuo + pedaco + fecho;
    i += largura;
  } while (i < texto.size());
  return r;
}

QStringList SeparaTexto(const QString& texto, QChar separador) {
  QStringList r;
  for (const QString& p : texto.split(separador)) {
    const QString t = p.trimmed();
    if (!t.isEmpty()) r << t;
  }
  return r;
}

QString JuntaTextos(const QStringList& linhas, bool quebraLinha, const QString& separador) {
  // The trim acts on the joined text, so blanks and line breaks go from its two ends while the
  // inner lines keep theirs.
  return linhas.join(quebraLinha ? QStringLiteral("\r\n") : separador).trimmed();
}

QString JuntaInteiros(const QList<int>& numeros, const QString& separador) {
  QStringList t;
  t.reserve(numeros.size());
  for (int n : numeros) t << QString::number(n);
  return t.join(separador).trimmed();
}

bool TextoVazio(const QString& texto) { return texto.trimmed().isEmpty(); }

bool TextoEhNumero(const QString& texto) { return FormatoBR().LeNumero(texto).has_value(); }

// Accepts just the characters 0 to 9, not the digits of other scripts QChar::isDigit would admit:
// DigitoVerificador subtracts u'0' from each character and relies on this.
QString ApenasDigitos(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (c >= u'0' && c <= u'9') r += c;
  return r;
}

QString FiltraDigitos(const QString& texto) { return ApenasDigitos(texto); }

QString DescreveCaracteres(const QString& texto) {
  QString r;
  r.reserve(texto.size() * 3);
  for (QChar c : texto) {
    const char16_t u = c.unicode();
    // Both quote marks and the backtick are left out of the ranges, so they show as codes like
    // control and accented characters do: "A" and a tab give "A #9 ", with a blank after each
    // item.
    const bool imprimivel = u == u' ' || u == u'!' || (u >= u'#' && u <= u'&') ||
                            (u >= u'(' && u <= u'_') || (u >= u'a' && u <= u'~');
    if (imprimivel)
      r += c;
    else
      r += u'#' + QString::number(u);
    r += u' ';
  }
  return r;
}

QString SegundosParaMinutos(unsigned segundos) {
  // Minutes are not carried into hours: 125 seconds give "02:05" and 3600 give "60:00".
  return QString::asprintf("%.2u:%.2u", segundos / 60, segundos % 60);
}

int HoraParaMinutos(const QString& hora) {
  auto parte = [&](qsizetype inicio) {
    const QString t = hora.mid(inicio, 2);
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok) throw Exception(("'" + t + "' não é um valor inteiro válido").toStdString());
    return v;
  };
  // Reads two characters at place 0 and two at place 3, without looking at the separator: "08:30"
  // gives 8 * 60 + 30 = 510. A part that is not an integer throws.
  return parte(0) * 60 + parte(3);
}

// ---- Numbers and tax numbers

// Through 15 significant digits, as the value was typed, not as it is stored:
// the fiscal documents' own rule.
double ArredondaValor(int casas, double valor) { return ArredondarDigitado(valor, casas); }

namespace {

// Modulo 11 over the first `n` characters of `d`, which must be digits, with one weight for each.
// A sum of 25 leaves 3 and gives 8; a remainder of 0 or 1 gives 0, since 11 - r would not fit one
// digit.
int DigitoVerificador(const QString& d, int n, const int* pesos) {
  int soma = 0;
  for (int i = 0; i < n; ++i) soma += (d.at(i).unicode() - u'0') * pesos[i];
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool ValidaCNPJ(const QString& cnpj) {
  const QString d = ApenasDigitos(cnpj);
  if (d.size() != 14) return false;
  static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  // The second digit is computed over 13 digits, the first check digit among them, hence the
  // longer weight table.
  return DigitoVerificador(d, 12, p1) == d.at(12).unicode() - u'0' &&
         DigitoVerificador(d, 13, p2) == d.at(13).unicode() - u'0';
}

bool ValidaCPF(const QString& cpf) {
  const QString d = ApenasDigitos(cpf);
  // Eleven zeros must be refused by name: their sums are 0, so both check digits come out as 0 and
  // would match.
  if (d.size() != 11 || d == QStringLiteral("00000000000")) return false;
  static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return DigitoVerificador(d, 9, p1) == d.at(9).unicode() - u'0' &&
         DigitoVerificador(d, 10, p2) == d.at(10).unicode() - u'0';
}

// ---- Arrays

QStringList ListaTextos(std::initializer_list<QString> textos) { return QStringList(textos); }
QList<int> ListaInteiros(std::initializer_list<int> numeros) { return QList<int>(numeros); }
QVariantList ListaVariants(std::initializer_list<QVariant> valores) { return QVariantList(valores); }
QList<int> CopiaInteiros(const QList<int>& numeros) { return numeros; }
QStringList CopiaTextos(const QStringList& textos) { return textos; }
bool InteiroNoArray(int valor, std::initializer_list<int> numeros) {
  return std::find(numeros.begin(), numeros.end(), valor) != numeros.end();
}
bool ContemInteiro(int valor, const QList<int>& numeros) { return numeros.contains(valor); }

// ---- Data

void CopiaRegistrosDataSet(TQuery& origem, TMemDataSet& destino) {
  destino.EmptyDataSet();
  // Source column -> target column, found once.
  QHash<QString, int> alvo;
  // Names are matched in upper case, so the case of either side does not matter; if two target
  // columns share a name, the later one receives the value.
  for (int j = 0; j < destino.Fields().size(); ++j) alvo.insert(destino.Fields()[j].Nome.toUpper(), j);
  QList<int> mapa;
  // A source column the target lacks is marked -1 and skipped in the copy; a target column the
  // source lacks is never set here.
  for (int i = 0; i < origem.FieldCount(); ++i) mapa << alvo.value(origem.FieldName(i).toUpper(), -1);
  for (origem.First(); !origem.Eof(); origem.Next()) {
    const int linha = destino.Append();
    for (int i = 0; i < mapa.size(); ++i)
      if (mapa[i] >= 0) destino.SetValue(linha, mapa[i], origem.Fields(i).Value());
  }
}

void PreencheDescricaoCodigo(int& codigo, QLineEdit* edCodigo, QLabel* lbDescricao,
                             const QString& sqlFormato, const QString& nome, bool avisa) {
  const QString texto = edCodigo->text().trimmed();
  if (texto.isEmpty()) {
    lbDescricao->clear();
    codigo = 0;
    return;
  }
  bool ok = false;
  codigo = texto.toInt(&ok);
  // A text that is not an integer goes on as code 0, so the lookup still runs and decides between
  // description and failure.
  if (!ok) codigo = 0;
  // The code is a number we made, so it may stand in the SQL text.
  QString sql = sqlFormato;
  const qsizetype p = sql.indexOf(QStringLiteral("%d"));
  if (p >= 0) sql.replace(p, 2, QString::number(codigo));
  QString descricao;
  if (BuscaString(descricao, sql, nome, avisa)) {
    lbDescricao->setText(descricao);
  } else {
    // Not found: the user is put back on the code field and `codigo` returns 0, by which the
    // caller can tell the failure.
    edCodigo->setFocus();
    lbDescricao->clear();
    codigo = 0;
  }
}

QString AplicaMascaraDigitos(const QString& valor, const QString& mascara) {
  const QString digitos = ApenasDigitos(valor);
  if (mascara.isEmpty()) return digitos;
  QString r;
  r.reserve(mascara.size());
  qsizetype d = 0;
  for (QChar m : mascara) {
    // Tested before the mask character is copied, so no separator trails the last digit: with
    // "999.999", "123" stays "123" and "1234" becomes "123.4". Digits beyond the mask's places are
    // dropped.
    if (d >= digitos.size()) break;
    if (m == u'9')
      r += digitos.at(d++);
    else
      r += m;
  }
  return r;
}

void AplicaMascaraDigitos(TQueryCadastro& dados, const QString& campo, const QString& mascara) {
  const auto e = dados.State();
  if (e != TQueryCadastro::Estado::Inserindo && e != TQueryCadastro::Estado::Editando) return;
  // Read before the field is cleared, since the masked value is made from it.
  const QString atual = TField(dados.Value(campo)).AsString();
  dados.SetValue(campo, QVariant());
  dados.SetValue(campo, AplicaMascaraDigitos(atual, mascara));
}

void FocaCampo(QWidget* controle) {
  try {
    if (controle && controle->isEnabled()) controle->setFocus();
  } catch (...) {
  }
}

// ---- Forms and questions

QString TextoErroAbreForm(const std::exception& e) {
  int estado = 0;
  // __cxa_demangle returns memory from malloc, so it is released with std::free; when it fails,
  // the raw type name is shown instead.
  std::unique_ptr<char, void (*)(void*)> nome(
      abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado), std::free);
  const QString classe = QString::fromLatin1(estado == 0 && nome ? nome.get() : typeid(e).name());
  return QStringLiteral("ERROR: ") + classe + QStringLiteral(" - ") + QString::fromUtf8(e.what());
}

namespace {
QList<QPointer<QWidget>>& RegistroJanelas() {
  static QList<QPointer<QWidget>> janelas;
  return janelas;
}
}  // namespace

void RegistraJanela(QWidget* janela) {
  if (!janela) return;
  auto& r = RegistroJanelas();
  // A QPointer turns null when its window is destroyed, so windows need not unregister. Removing
  // `janela` too keeps it from standing twice: registering it again moves it to the end.
  r.removeIf([janela](const QPointer<QWidget>& p) { return p.isNull() || p == janela; });
  r.append(janela);
}

QList<QWidget*> JanelasAbertas() {
  auto& r = RegistroJanelas();
  r.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
  QList<QWidget*> lista;
  lista.reserve(r.size());
  for (const auto& p : r) lista.append(p.data());
  return lista;
}

bool PerguntaSimNao(const QString& pergunta, const QString& titulo, int botaoPadrao) {
  // Any value but 0 (yes) and 1 (no) answers false without asking.
  if (botaoPadrao != 0 && botaoPadrao != 1) return false;
  return PerguntaSimNao(pergunta, titulo, IconeMensagem::Pergunta,
                        botaoPadrao == 1 ? BotaoPadrao::Nao : BotaoPadrao::Sim);
}

// ---- Files and system

void ForcaDiretorio(const QString& pasta) {
  // Most calls find the folder there (a sale asks for its folders every time).
  if (QFileInfo(pasta).isDir()) return;
  QDir().mkpath(pasta);
  // The folder itself is checked, not the result of mkpath, so one that another process created
  // meanwhile counts as success.
  if (!QFileInfo(pasta).isDir())
    throw Exception(("Diretório \"" + pasta + "\" não encontrado.").toStdString());
}

QString IncluiBarraFinal(const QString& caminho) {
  if (caminho.endsWith(u'/') || caminho.endsWith(u'\\')) return caminho;
  return caminho + u'/';
}

QStringList ListaArquivos(const QString& caminho) {
  const QString c = QString(caminho).replace(u'\\', u'/');
  const QFileInfo info(c);
  // The last part of the path is a name pattern: "notas\*.xml" lists the xml files in "notas". The
  // names come back without their folder, in no set order.
  return QDir(info.path()).entryList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Unsorted);
}

namespace {
QString& NomeComputadorDefinido() {
  static QString nome;
  return nome;
}
}  // namespace

void quorvi::internal::DefineNomeComputador(const QString& nome) { NomeComputadorDefinido() = nome; }

QString NomeComputador() {
  // A defined name is returned as it stands; only the system's is cut at the first dot and put in
  // capitals, "caixa01.loja" giving "CAIXA01".
  if (!NomeComputadorDefinido().isEmpty()) return NomeComputadorDefinido();
  QString nome = QSysInfo::machineHostName();
  const qsizetype ponto = nome.indexOf(u'.');
  if (ponto >= 0) nome.truncate(ponto);
  return nome.toUpper().left(256);
}

void GravaLogServerSAT(const QString& pasta, const QString& tag, const QString& texto) {
  const QDateTime agora = QDateTime::currentDateTime();
  // File name and line use the same `agora`, so a line written around midnight lands in the file
  // of its own date.
  const QString arquivo = IncluiBarraFinal(QString(pasta).replace(u'\\', u'/')) +
                          QStringLiteral("ServerSAT_") + agora.toString(QStringLiteral("ddMMyyyy")) +
                          QStringLiteral(".log");
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw Exception(("Não foi possível gravar o log " + arquivo + ": " + f.errorString()).toStdString());
  // The tag is padded or cut to 30 columns, so the texts of all lines start at the same place.
  const QString linha = agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                        QStringLiteral("  ") + AlinhaTexto(tag, QStringLiteral("E"), 30, QStringLiteral(" ")) +
                        texto + QStringLiteral("\r\n");
  f.write(linha.toUtf8());
}
