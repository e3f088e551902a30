/*
 * Runs a backup as a chain of child programs: pg_dump writes a tar dump and its log, 7-Zip packs
 * the dump with the restore instructions and CONF, and a second 7-Zip run tests the result. Each
 * step starts only when the one before it succeeded, and the dump is deleted only once the tested
 * archive has its final name. The start time is the shared key: dump, archive and log names all
 * carry the same minute stamp. The listing reads that stamp back out of the names, and the
 * functions for the due date and for pruning work on that list alone, without touching the disk.
 */
#include "uBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>

#include "uCaminhos.h"
#include "uFuncoes.h"
#include "uSegredos.h"

namespace {

const QString kTituloBackup = QStringLiteral("Backup");
// Marks a file still being written. The second folder never receives one, because the copy loop
// skips this ending.
const QString kSufixoParcial = QStringLiteral(".part");

// Stamps to the minute with a 24-hour clock: 5 March 2024 at 14:07 gives "_05_03_2024_14_07". Two
// backups started in the same minute therefore share their names. The layout has to stay in step
// with PadraoArquivoBackup and the date format in ListaArquivosBackup, or new backups would no
// longer be listed.
QString CarimboBackup(const QDateTime& inicio) {
  return inicio.toString(QStringLiteral("_dd_MM_yyyy_")) + inicio.toString(QStringLiteral("hh_mm"));
}

// How one program ended: started or not, and its exit code when it ended normally.
struct TFimPrograma {
  // Sucesso is only set after Iniciado, and Erro is filled whenever Sucesso stays false.
  bool Iniciado = false;
  bool Sucesso = false;
  QString Erro;  // why it did not start, or how it ended
};

// Blocks until the program ends, with no time limit. The caller sets up the working directory,
// environment and redirections on `p` beforehand; only the program and its arguments are set here.
TFimPrograma RodaPrograma(QProcess& p, const QString& programa, const QStringList& argumentos,
                          const std::function<void()>& aguarda) {
  p.setProgram(programa);
  p.setArguments(argumentos);
  p.start();
  TFimPrograma fim;
  if (!p.waitForStarted(-1)) {
    fim.Erro = p.errorString();
    return fim;
  }
  fim.Iniciado = true;
  // Waiting in slices of 100 ms gives `aguarda` its turns; an empty one is simply skipped.
  while (!p.waitForFinished(100))
    if (aguarda) aguarda();
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  if (p.exitStatus() != QProcess::NormalExit)
    fim.Erro = QStringLiteral("o programa terminou de forma anormal");
  else if (p.exitCode() != 0)
    fim.Erro = QStringLiteral("código de saída %1").arg(p.exitCode());
  else
    fim.Sucesso = true;
  return fim;
}

// The last line pg_dump wrote to its log: where it says why it stopped.
QString UltimaLinhaLog(const QString& log) {
  // A log that cannot be opened and an empty one both give an empty string, which the caller
  // leaves out of its message.
  QFile f(log);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> linhas = f.readAll().trimmed().split('\n');
  return linhas.isEmpty() ? QString() : QString::fromUtf8(linhas.last().trimmed());
}

// A bare name is searched in PATH and comes back empty when not found. A value with a slash is
// returned unchecked, so a wrong path only shows up when the program fails to start.
QString ProgramaArquivador(const QString& arquivador) {
  if (arquivador.contains(QLatin1Char('/'))) return arquivador;
  return QStandardPaths::findExecutable(arquivador);
}

// Copies every file of `origem` that `destino` lacks or holds an older copy of,
// each through a temporary name, keeping the time of change. False on the first
// failure.
bool CopiaArquivosNovos(const QString& origem, const QString& destino) {
  const QFileInfoList arquivos = QDir(origem).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : arquivos) {
    if (f.fileName().endsWith(kSufixoParcial)) continue;
    const QString alvo = QDir(destino).filePath(f.fileName());
    const QFileInfo copia(alvo);
    if (copia.exists() && copia.lastModified() >= f.lastModified())
      continue;
    // The copy is made beside the target and renamed at the end, so an interrupted copy never
    // stands under the final name. A leftover is removed first because QFile::copy refuses to
    // overwrite.
    const QString parcial = alvo + kSufixoParcial;
    QFile::remove(parcial);
    if (!QFile::copy(f.filePath(), parcial)) return false;
    QFile novo(parcial);
    // With the source's time on the copy, the comparison above finds both equal on the next run
    // and skips the file.
    if (novo.open(QIODevice::ReadWrite))
      novo.setFileTime(f.lastModified(), QFileDevice::FileModificationTime);
    novo.close();
    // QFile::rename does not replace an existing file, so the older copy has to go first.
    QFile::remove(alvo);
    if (!QFile::rename(parcial, alvo)) {
      QFile::remove(parcial);
      return false;
    }
  }
  return true;
}

// Captures the prefix, the stamp and the extension, in that order. The dump's ".backup" ending
// does not match, so a dump kept after a failure is neither listed nor pruned.
const QRegularExpression& PadraoArquivoBackup() {
  static const QRegularExpression re(
      QStringLiteral("^(BKP|Log)_(\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d)\\.(zip|txt)$"));
  return re;
}

}  // namespace

QString CaminhoPgDumpBackup(const QString& configurado) {
  const QString c = configurado.trimmed();
  return c.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("pg_dump")) : c;
}

QString PastaBackup(const QString& configurada) {
  const QString c = configurada.trimmed();
  return CaminhoPrograma(c.isEmpty() ? QStringLiteral("BACKUP") : c);
}

QString NomeDumpBackup(const QDateTime& inicio) {
  return QStringLiteral("BKP") + CarimboBackup(inicio) + QStringLiteral(".backup");
}
QString NomeArquivoBackup(const QDateTime& inicio) {
  return QStringLiteral("BKP") + CarimboBackup(inicio) + QStringLiteral(".zip");
}
QString NomeLogBackup(const QDateTime& inicio) {
  return QStringLiteral("Log") + CarimboBackup(inicio) + QStringLiteral(".txt");
}

QString InstrucoesRestauracaoBackup(const QDateTime& inicio) {
  const QString dump = NomeDumpBackup(inicio);
  const QString chave = QStringLiteral("CONF/") + QFileInfo(ArquivoChaveSegredos()).fileName();
  // chopped(4) drops ".zip" to leave the backup's name as the title. The three values go in
  // through one arg() call, so a percent sign inside one of them is not taken for a placeholder.
  return QStringLiteral(
             "RESTAURAÇÃO DO BACKUP %1\r\n"
             "\r\n"
             "Este arquivo traz o banco de dados (%2) e a pasta CONF da estação, sem a chave %3.\r\n"
             "A chave fica fora do backup de propósito: guarde uma cópia dela à parte, longe dos backups.\r\n"
             "Sem ela, as senhas e os tokens gravados nas configurações e no banco não podem ser lidos.\r\n"
             "\r\n"
             "1. Crie um banco de dados vazio:\r\n"
             "   createdb --host SERVIDOR --port PORTA --username USUARIO BANCO\r\n"
             "2. Restaure nele o banco de dados:\r\n"
             "   pg_restore --host SERVIDOR --port PORTA --username USUARIO --dbname BANCO --no-owner %2\r\n"
             "3. Copie a pasta CONF deste arquivo para a pasta do programa.\r\n"
             "4. Copie a cópia guardada da chave para %3 na pasta do programa.\r\n")
      .arg(NomeArquivoBackup(inicio).chopped(4), dump, chave);
}

// Expected failures come back as messages in the result rather than as exceptions. Sucesso stays
// false until the archive has its final name, so every earlier return reports a failure.
TResultadoBackup ExecutaBackupBanco(const TParametrosBackup& p, const QDateTime& inicio,
                                    const TProgressoBackup& progresso,
                                    const std::function<void()>& aguarda) {
  TResultadoBackup r;
  // Adds the message to `r` and returns a copy of it, so a failing step can end the backup in one
  // statement.
  auto falha = [&r](const QString& titulo, const QString& texto, IconeMensagem icone) {
    r.Mensagens.push_back({titulo, texto, icone});
    return r;
  };
  auto etapa = [&](int n, const QString& texto) {
    if (progresso) progresso(n, texto);
  };

  // File names are appended to this by plain concatenation, so it has to end in a separator.
  const QString pasta = IncluiBarraFinal(p.Repositorio);
  try {
    ForcaDiretorio(pasta);
  } catch (const std::exception& e) {
    return falha(kTituloAtencao, QString::fromUtf8(e.what()), IconeMensagem::Aviso);
  }
  // PATH is not searched here: the caller passes a path already resolved, for instance by
  // CaminhoPgDumpBackup, whose empty result is refused here.
  const QFileInfo pgDump(p.CaminhoPgDump);
  if (p.CaminhoPgDump.isEmpty() || !pgDump.isFile())
    return falha(kTituloAtencao,
                 QStringLiteral("Não foi possível acessar o aplicativo pg_dump no caminho:\r\n%1!")
                     .arg(p.CaminhoPgDump),
                 IconeMensagem::Aviso);

  const QString dump = pasta + NomeDumpBackup(inicio);
  const QString arquivo = pasta + NomeArquivoBackup(inicio);
  const QString log = pasta + NomeLogBackup(inicio);

  etapa(0, QStringLiteral("Executando backup.. Aguarde..."));
  {
    QProcess pg;
    pg.setWorkingDirectory(p.PastaPrograma);
    pg.setStandardOutputFile(QProcess::nullDevice());
    // pg_dump writes its --verbose progress and its errors to standard error, which makes this
    // file the backup's log.
    pg.setStandardErrorFile(log);
    // setProcessEnvironment replaces the whole environment, so the password is added to a copy of
    // the current one.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PGPASSWORD"), p.Senha);
    pg.setProcessEnvironment(ambiente);
    const TFimPrograma fim = RodaPrograma(
        pg, p.CaminhoPgDump,
        {QStringLiteral("--host"), p.Servidor, QStringLiteral("--port"), QString::number(p.Porta),
         QStringLiteral("--username"), p.Usuario, QStringLiteral("--format"), QStringLiteral("tar"),
         QStringLiteral("--blobs"), QStringLiteral("--verbose"), QStringLiteral("--file"), dump,
         p.Banco},
        aguarda);
    if (!fim.Sucesso) {
      // A dump cut short is no backup: only the log stays, to tell why.
      QFile::remove(dump);
      QString texto = QStringLiteral("Erro ao executar o backup!");
      // The log is quoted only when pg_dump ran; otherwise the reason is the error text from
      // QProcess.
      if (fim.Iniciado) {
        texto += QStringLiteral("\r\npg_dump: %1.").arg(fim.Erro);
        if (const QString linha = UltimaLinhaLog(log); !linha.isEmpty()) texto += QStringLiteral("\r\n") + linha;
        texto += QStringLiteral("\r\nLog: ") + log;
      } else {
        texto += QStringLiteral("\r\n") + fim.Erro;
      }
      return falha(kTituloBackup, texto, IconeMensagem::Erro);
    }
  }

  // The archive is built and tested under a temporary name, so an archive of the
  // same name and minute is only replaced by a good one.
  const QString parcial = arquivo + kSufixoParcial;
  // Deleted with its contents on every return, so the instructions file needs no cleanup.
  QTemporaryDir temporaria;
  const QString instrucoes = temporaria.filePath(QLatin1String(kArquivoInstrucoesRestauracao));
  const QString arquivador = ProgramaArquivador(p.Arquivador);
  // From here on a failure drops the partial archive but keeps the dump, and tells the user where
  // it is.
  auto falhaCompactacao = [&](const QString& detalhe) {
    QFile::remove(parcial);
    return falha(kTituloBackup,
                 QStringLiteral("Erro ao compactar o arquivo!\r\n%1\r\nO arquivo de backup não "
                                "compactado foi mantido em:\r\n%2")
                     .arg(detalhe, dump),
                 IconeMensagem::Erro);
  };
  if (arquivador.isEmpty())
    return falhaCompactacao(QStringLiteral("Compactador %1 não encontrado.").arg(p.Arquivador));
  // The 7-Zip command "a" adds to an archive that already exists, so a leftover would mix old
  // entries into the new one.
  QFile::remove(parcial);
  {
    QFile f(instrucoes);
    // The flush brings out write errors still hidden in the buffer, such as a full disk, before
    // 7-Zip reads the file.
    if (!temporaria.isValid() || !f.open(QIODevice::WriteOnly) ||
        f.write(InstrucoesRestauracaoBackup(inicio).toUtf8()) < 0 || !f.flush())
      return falhaCompactacao(QStringLiteral("Não foi possível gravar as instruções de restauração."));
  }
  etapa(1, QStringLiteral("Compactando o arquivo..."));
  {
    QProcess z;
    z.setWorkingDirectory(p.PastaPrograma);
    z.setStandardOutputFile(QProcess::nullDevice());
    z.setStandardErrorFile(QProcess::nullDevice());
    // The secrets key stays out: whoever holds a backup would read with it every
    // protected setting and company secret the archive carries.
    const TFimPrograma fim =
        RodaPrograma(z, arquivador,
                     {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx7"),
                      QStringLiteral("-x!CONF/") + QFileInfo(ArquivoChaveSegredos()).fileName(), parcial,
                      dump, instrucoes, QStringLiteral("CONF/")},
                     aguarda);
    // Any exit code but 0 fails, including 7-Zip's 1 for warnings such as a file it could not
    // read.
    if (!fim.Sucesso) return falhaCompactacao(QStringLiteral("7-Zip: ") + fim.Erro + u'.');
  }
  etapa(2, QStringLiteral("Verificando o arquivo compactado..."));
  {
    QProcess z;
    z.setWorkingDirectory(p.PastaPrograma);
    z.setStandardOutputFile(QProcess::nullDevice());
    z.setStandardErrorFile(QProcess::nullDevice());
    const TFimPrograma fim =
        RodaPrograma(z, arquivador, {QStringLiteral("t"), QStringLiteral("-tzip"), parcial}, aguarda);
    if (!fim.Sucesso)
      return falhaCompactacao(QStringLiteral("O arquivo compactado não passou no teste (%1).").arg(fim.Erro));
  }
  QFile::remove(arquivo);
  if (!QFile::rename(parcial, arquivo))
    return falhaCompactacao(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
  // Last step on purpose: until the rename has succeeded, the dump is the only finished copy of
  // the data.
  QFile::remove(dump);
  r.Sucesso = true;
  r.Arquivo = arquivo;

  // The second copy is an extra: a folder that does not exist is passed over without a message,
  // and a failed copy adds an error but leaves Sucesso true.
  if (!p.Repositorio2.trimmed().isEmpty() && QFileInfo(p.Repositorio2).isDir()) {
    etapa(3, QStringLiteral("Copiando para %1...").arg(p.Repositorio2));
    if (!CopiaArquivosNovos(pasta, p.Repositorio2))
      r.Mensagens.push_back({kTituloBackup, QStringLiteral("Erro ao copiar ao diretório %1!").arg(p.Repositorio2),
                             IconeMensagem::Erro});
  }
  r.Mensagens.push_back(
      {kTituloAtencao, QStringLiteral("Backup criado com sucesso no caminho:\r\n%1").arg(pasta),
       IconeMensagem::Informacao});
  return r;
}

QList<TArquivoBackup> ListaArquivosBackup(const QString& pasta) {
  QList<TArquivoBackup> lista;
  // Name order puts the day first, so it is not chronological. The functions that take this list
  // compare DataHora instead of relying on its order.
  const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& nome : nomes) {
    const QRegularExpressionMatch m = PadraoArquivoBackup().match(nome);
    if (!m.hasMatch()) continue;
    const bool compactado = m.captured(1) == QLatin1String("BKP");
    // The pattern also lets through crossed pairs such as "BKP_….txt"; only BKP with zip and Log
    // with txt are kept.
    if (compactado != (m.captured(3) == QLatin1String("zip"))) continue;
    // Digits in the right places may still be no date: 31_02_2024 matches the pattern but gives an
    // invalid date and is skipped.
    const QDateTime dh = QDateTime::fromString(m.captured(2), QStringLiteral("dd_MM_yyyy_hh_mm"));
    if (!dh.isValid()) continue;  // not a name a backup made
    lista.push_back({nome, dh, compactado});
  }
  return lista;
}

// Counts up to today's midnight, so the answer does not change during a day. An archive from 1
// March 10:00 is 6 days and 14 hours old at midnight of 8 March, which divides to 6 and is not
// due; on 9 March it gives 7 and is. One made today gives a negative span and is not due.
bool BackupVencido(const QList<TArquivoBackup>& arquivos, const QDateTime& agora) {
  QDateTime maisNovo;
  for (const TArquivoBackup& a : arquivos)
    if (a.Compactado && (!maisNovo.isValid() || a.DataHora > maisNovo)) maisNovo = a.DataHora;
  if (!maisNovo.isValid()) return true;
  const QDateTime meiaNoite(agora.date(), QTime(0, 0), agora.timeZone());
  const qint64 segundos = maisNovo.secsTo(meiaNoite);
  return segundos / 86400 > 6;
}

// Returns names only; deleting them is up to the caller. With 5 archives and 4 logs it gives the 2
// oldest archives, then the oldest log.
QStringList ArquivosBackupExcedentes(const QList<TArquivoBackup>& arquivos) {
  QList<TArquivoBackup> compactados, logs;
  for (const TArquivoBackup& a : arquivos) (a.Compactado ? compactados : logs).push_back(a);
  // With three archives or fewer the logs are left alone too, however many there are.
  if (compactados.size() <= 3) return {};
  auto maisNovosPrimeiro = [](const TArquivoBackup& a, const TArquivoBackup& b) {
    return a.DataHora > b.DataHora;
  };
  std::stable_sort(compactados.begin(), compactados.end(), maisNovosPrimeiro);
  std::stable_sort(logs.begin(), logs.end(), maisNovosPrimeiro);
  QStringList excedentes;
  for (qsizetype i = 3; i < compactados.size(); ++i) excedentes << compactados[i].Nome;
  for (qsizetype i = 3; i < logs.size(); ++i) excedentes << logs[i].Nome;
  return excedentes;
}
