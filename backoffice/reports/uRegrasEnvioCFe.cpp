/*
 * Works out where a month's fiscal documents, reports and archives lie for each document type, and
 * packs a folder's XML files into one zip. ArquivosEnvioCFe gives the paths, and Anexos lists
 * those that exist as files at the moment it is called, so archives and reports must be written
 * before it. Packing writes to a temporary file beside the target and renames it at the end, so a
 * failure or a cancel before that leaves the earlier archive in place. Errors are thrown as
 * ECompactacao, a cancel as ECompactacaoCancelada.
 */
#include "uRegrasEnvioCFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>
#include <set>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include "uCaminhos.h"

QStringList MesesEnvioCFe() {
  return {QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
          QStringLiteral("04 - Abril"),    QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
          QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
          QStringLiteral("10 - Outubro"),  QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}

// Last year comes first; it has to be offered because in January the default month falls in it.
QStringList AnosEnvioCFe(QDate hoje) { return {QString::number(hoje.year() - 1), QString::number(hoje.year())}; }

// The first day of the previous month. Starting from day 1 lets addMonths cross the year cleanly:
// 15 January 2024 gives 1 December 2023.
QDate MesPadraoEnvioCFe(QDate hoje) { return QDate(hoje.year(), hoje.month(), 1).addMonths(-1); }

QString AssuntoEnvioCFe(const QString& tipo, int mes, const QString& ano, const QString& empresa) {
  // All four values go in one arg call, so a % sign inside the company's name is not taken for a
  // placeholder. Month 3 is written as 03.
  return QStringLiteral("Arquivos de Cupom Fiscal %1 %2/%3 - %4")
      .arg(tipo, QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), ano, empresa);
}

QString RemetenteEnvioCFe(const QString&) { return QStringLiteral("Quorvi"); }

QStringList TArquivosEnvioCFe::Anexos() const {
  QStringList r;
  // Attachments keep this order. Paths left empty, such as zip_correcao outside NFE, and files not
  // on disk are passed over without an error.
  const QStringList todos = {zip_venda, zip_cancelamento, pdf_venda, pdf_cancelamento, zip_correcao};
  for (const QString& a : todos)
    if (!a.isEmpty() && QFileInfo(a).isFile()) r << a;
  return r;
}

// Pure path building: nothing is created or checked on disk. tipo is compared exactly, capitals
// included, and any value other than SAT, NFCE or NFE takes the MFE branch.
TArquivosEnvioCFe ArquivosEnvioCFe(const QString& tipo, int ano, int mes) {
  const QString a = QString::number(ano);
  const QString m = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
  // The folders as the fiscal subsystems name them under the program's folder.
  const auto pasta = [](const QString& relativo) { return CaminhoPrograma(relativo) + u'/'; };
  TArquivosEnvioCFe r;
  r.tipo = tipo;
  QString venda, cancelamento;
  if (tipo == QLatin1String("SAT")) {
    // SAT and MFE keep a folder per year with the months inside, while NFCE and NFE join both in
    // one name: March 2024 is 2024\03 here and 202403 there.
    venda = QStringLiteral("CFeVenda\\%1\\%2").arg(a, m);
    cancelamento = QStringLiteral("CFeCanc\\%1\\%2").arg(a, m);
    r.indice_venda = 6;
    r.indice_cancelamento = 7;
  } else if (tipo == QLatin1String("NFCE")) {
    venda = QStringLiteral("NFCe\\NFCeVenda\\%1%2").arg(a, m);
    cancelamento = QStringLiteral("NFCe\\NFCeCancelamento\\%1%2").arg(a, m);
    r.indice_venda = 8;
    r.indice_cancelamento = 9;
  } else if (tipo == QLatin1String("NFE")) {
    venda = QStringLiteral("NFe\\NFeVenda\\%1%2").arg(a, m);
    cancelamento = QStringLiteral("NFe\\NFeCancelamento\\%1%2").arg(a, m);
    r.pasta_correcao = pasta(QStringLiteral("NFe\\NFeCorrecao\\%1%2").arg(a, m));
    r.indice_venda = 15;
    r.indice_cancelamento = 16;
  } else {
    venda = QStringLiteral("MFE\\MFEVenda\\%1\\%2").arg(a, m);
    cancelamento = QStringLiteral("MFE\\MFECancelamento\\%1\\%2").arg(a, m);
    r.indice_venda = 23;
    r.indice_cancelamento = 24;
  }
  // pasta ends the path with a slash, which the file names below rely on, as they are appended
  // directly.
  r.pasta_venda = pasta(venda);
  r.pasta_cancelamento = pasta(cancelamento);
  // File names put the month before the year, the reverse of the folders: March 2024 gives
  // _03_2024.
  const QString sufixo = QStringLiteral("_%1_%2").arg(m, a);
  if (tipo == QLatin1String("NFE")) {
    // Both reports of the notes go in the sales folder.
    r.pdf_venda = r.pasta_venda + QStringLiteral("NFeVenda") + sufixo + QStringLiteral(".pdf");
    r.pdf_cancelamento = r.pasta_venda + QStringLiteral("NFeCancelamento") + sufixo + QStringLiteral(".pdf");
    r.zip_correcao = r.pasta_correcao + QStringLiteral("Correcao") + sufixo + QStringLiteral(".zip");
  } else {
    r.pdf_venda = r.pasta_venda + QStringLiteral("Enviados") + sufixo + QStringLiteral(".pdf");
    r.pdf_cancelamento = r.pasta_cancelamento + QStringLiteral("Cancelados") + sufixo + QStringLiteral(".pdf");
  }
  r.zip_venda = r.pasta_venda + QStringLiteral("Enviados") + sufixo + QStringLiteral(".zip");
  r.zip_cancelamento = r.pasta_cancelamento + QStringLiteral("Cancelados") + sufixo + QStringLiteral(".zip");
  return r;
}

// False for a missing folder as well as an empty one. Hidden and system files count, and so do
// subfolders, so true does not promise that there is an XML to pack.
bool PastaComArquivos(const QString& pasta) {
  const QDir d(pasta);
  return d.exists() && !d.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

namespace {

// The archive being written; closed and its temporary file removed unless it
// was finished.
class TZipTemporario {
 public:
  // Reserves a unique name in the target's own folder, so the final rename stays within one
  // directory. If opening the zip fails the constructor removes the file itself, because the
  // destructor does not run for an object that was never completed.
  explicit TZipTemporario(const QString& final) : final_(final) {
    QTemporaryFile reserva(QFileInfo(final).absolutePath() + QStringLiteral("/.") + QFileInfo(final).fileName() +
                           QStringLiteral(".XXXXXX"));
    // The file must outlive this local object: the zip library reopens it by name.
    reserva.setAutoRemove(false);
    if (!reserva.open()) throw ECompactacao(("não foi possível criar o arquivo em " + QFileInfo(final).absolutePath())
                                                .toStdString());
    caminho_ = reserva.fileName();
    reserva.close();
    zip_ = zipOpen64(QFile::encodeName(caminho_).constData(), APPEND_STATUS_CREATE);
    if (!zip_) {
      QFile::remove(caminho_);
      throw ECompactacao(("não foi possível abrir " + caminho_).toStdString());
    }
  }
  ~TZipTemporario() {
    if (zip_) zipClose(zip_, nullptr);
    if (!pronto_) QFile::remove(caminho_);
  }
  TZipTemporario(const TZipTemporario&) = delete;
  TZipTemporario& operator=(const TZipTemporario&) = delete;

  // Adds one whole file from memory, keeping the given time. It serves both the files from disk
  // and the entries carried over from the old archive.
  void Entrada(const QString& nome, const QByteArray& dados, const QDateTime& quando) {
    zip_fileinfo info{};
    const QDate d = quando.date();
    const QTime t = quando.time();
    info.tmz_date.tm_year = static_cast<uInt>(d.year());
    // The zip library counts months from 0, so March goes in as 2; EntradasZip adds the 1 back
    // when reading.
    info.tmz_date.tm_mon = static_cast<uInt>(d.month() - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(d.day());
    info.tmz_date.tm_hour = static_cast<uInt>(t.hour());
    info.tmz_date.tm_min = static_cast<uInt>(t.minute());
    info.tmz_date.tm_sec = static_cast<uInt>(t.second());
    // The name is stored as UTF-8, and bit 11 of the flags below says so to the programs that open
    // the archive.
    const QByteArray n = nome.toUtf8();
    if (zipOpenNewFileInZip4_64(zip_, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 7, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1u << 11,
                                dados.size() >= 0xffffffffLL) != ZIP_OK)
      throw ECompactacao(("não foi possível incluir " + nome).toStdString());
    // An empty file skips the write but still gets its entry.
    const bool escrito = dados.isEmpty() || zipWriteInFileInZip(zip_, dados.constData(),
                                                                static_cast<unsigned>(dados.size())) == ZIP_OK;
    // The close comes first in the test so that the entry is closed even when the write failed.
    if (zipCloseFileInZip(zip_) != ZIP_OK || !escrito)
      throw ECompactacao(("não foi possível gravar " + nome).toStdString());
  }

  // Closes the archive and gives it its name, replacing the old one.
  void Conclui() {
    const int r = zipClose(zip_, nullptr);
    // Cleared before the check, since the handle is gone even if closing failed and the destructor
    // must not close it again.
    zip_ = nullptr;
    if (r != ZIP_OK) throw ECompactacao(("não foi possível gravar " + final_).toStdString());
    std::error_code erro;
    std::filesystem::rename(QFile::encodeName(caminho_).toStdString(), QFile::encodeName(final_).toStdString(),
                            erro);
    if (erro) throw ECompactacao(("não foi possível gravar " + final_ + ": " + QString::fromStdString(erro.message()))
                                     .toStdString());
    // Set after the rename has worked; until then the destructor deletes the temporary file.
    pronto_ = true;
  }

 private:
  QString final_, caminho_;
  zipFile zip_ = nullptr;
  bool pronto_ = false;
};

// An entry of the old archive held in memory, so the old file is already closed when the new one
// replaces it.
struct TEntradaAntiga {
  QString nome;
  QByteArray dados;
  QDateTime quando;
};

// The entries of an existing archive, uncompressed.
std::vector<TEntradaAntiga> EntradasZip(const QString& arquivo) {
  std::vector<TEntradaAntiga> r;
  unzFile u = unzOpen64(QFile::encodeName(arquivo).constData());
  if (!u) throw ECompactacao(("arquivo existente ilegível: " + arquivo).toStdString());
  int st = unzGoToFirstFile(u);
  while (st == UNZ_OK) {
    unz_file_info64 info{};
    char nome[1024];
    if (unzGetCurrentFileInfo64(u, &info, nome, sizeof nome, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(u) != UNZ_OK) {
      unzClose(u);
      throw ECompactacao(("arquivo existente ilegível: " + arquivo).toStdString());
    }
    QByteArray dados;
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(u, buf, sizeof buf)) > 0) dados.append(buf, n);
    // Zero means the entry was read to its end, a negative number an error. Closing also checks
    // the CRC, so a damaged entry is refused here and not copied on.
    const bool ok = n == 0 && unzCloseCurrentFile(u) == UNZ_OK;
    if (!ok) {
      unzClose(u);
      throw ECompactacao(("arquivo existente ilegível: " + arquivo).toStdString());
    }
    const tm_unz& t = info.tmu_date;
    r.push_back({QString::fromUtf8(nome), dados,
                 QDateTime(QDate(static_cast<int>(t.tm_year), static_cast<int>(t.tm_mon) + 1, static_cast<int>(t.tm_mday)),
                           QTime(static_cast<int>(t.tm_hour), static_cast<int>(t.tm_min), static_cast<int>(t.tm_sec)))});
    st = unzGoToNextFile(u);
  }
  unzClose(u);
  // The loop also stops on a read error; only the end-of-list code proves that every entry was
  // seen.
  if (st != UNZ_END_OF_LIST_OF_FILE) throw ECompactacao(("arquivo existente ilegível: " + arquivo).toStdString());
  return r;
}

}  // namespace

// Merges the folder into the archive. If the zip holds a.xml and b.xml and the folder b.xml and
// c.xml, the result has the old a.xml plus b.xml and c.xml from disk. The return value counts the
// folder's files alone, 2 in this case. With no XML in the folder an archive is still written,
// with the old entries if there were some.
int CompactaXmlPasta(const QString& pasta, const QString& arquivo, const std::function<bool(int, int)>& segue) {
  const QDir d(pasta);
  const QFileInfoList xmls = d.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  std::set<QString> nomes;
  for (const QFileInfo& f : xmls) nomes.insert(f.fileName());
  std::vector<TEntradaAntiga> antigas;
  // An existing archive that can't be read stops the work here, before a new one is begun, so its
  // entries are not lost by being replaced.
  if (QFileInfo(arquivo).isFile()) antigas = EntradasZip(arquivo);

  TZipTemporario zip(arquivo);
  for (const TEntradaAntiga& e : antigas)
    if (!nomes.count(e.nome)) zip.Entrada(e.nome, e.dados, e.quando);
  const int total = static_cast<int>(xmls.size());
  for (int i = 0; i < total; ++i) {
    // segue gets the number of files already packed and may be empty; returning false cancels. The
    // exception destroys zip, which discards the temporary file.
    if (segue && !segue(i, total)) throw ECompactacaoCancelada();
    QFile f(xmls[i].absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly)) throw ECompactacao(("não foi possível ler " + f.fileName()).toStdString());
    zip.Entrada(xmls[i].fileName(), f.readAll(), xmls[i].lastModified());
  }
  // Last chance to cancel, reported as total of total, before the old archive is replaced.
  if (segue && !segue(total, total)) throw ECompactacaoCancelada();
  zip.Conclui();
  return total;
}
