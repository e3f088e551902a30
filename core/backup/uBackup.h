#pragma once
// The database backup, free of widgets: pg_dump in tar format into the backup
// folder, the dump, the restore instructions and the station's CONF folder
// archived with 7-Zip as a zip, the archive tested before the dump is deleted, and
// a copy of the folder's newer files into an optional second folder.
//
// The secrets key CONF/SEGREDOS.KEY never goes into the archive: beside the
// settings and the dump it would open every protected secret to whoever holds a
// backup. It is kept apart, and the instructions in the archive say so.
//
// Every program runs from an argument vector (never through a shell) with the
// program's folder as its working directory; the database password reaches
// pg_dump only as PGPASSWORD in the child's environment. Every exit status is
// checked: a backup succeeds only with a tested archive, and a failure leaves the
// archives already in the folder as they were.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "Mensagens.h"

inline constexpr char kChaveBackupAutomatico[] = "CKBACKUPAUTOMATICO";
inline constexpr char kChaveBackupExcluirAntigos[] = "CKBACKUPAUTOMATICOEXCLUIRANTIGOS";
inline constexpr char kChaveCaminhoPgDump[] = "EDCAMINHOPGDUMP";
inline constexpr char kChaveRepositorioBkp[] = "EDREPOSITORIOBKP";
inline constexpr char kChaveRepositorioBkp2[] = "EDREPOSITORIOBKP2";

// What a station that never set the two paths backs up with: the pg_dump on
// the PATH when "Caminho pg_dump.exe" is empty (empty when there is none), and
// the folder BACKUP in the program's folder when "Diretório de backup" is (a
// folder set is taken relative to the program's folder).
QString CaminhoPgDumpBackup(const QString& configurado);
QString PastaBackup(const QString& configurada);

struct TParametrosBackup {
  QString CaminhoPgDump;
  QString Repositorio;   // the backup folder
  QString Repositorio2;  // optional second folder; empty: no copy
  QString Servidor;
  int Porta = 5432;
  QString Usuario;
  QString Banco;
  QString Senha;
  QString PastaPrograma;                      // working directory, holds CONF
  QString Arquivador = QStringLiteral("7z");  // looked up in PATH unless a path
};

// One box the caller shows (when it shows any).
struct TMensagemBackup {
  QString Titulo;
  QString Texto;
  IconeMensagem Icone = IconeMensagem::Informacao;
};

struct TResultadoBackup {
  bool Sucesso = false;
  QString Arquivo;  // the tested archive
  std::vector<TMensagemBackup> Mensagens;  // in the order they are to be shown
};

// The steps reported while the backup runs: 0 dump, 1 archive, 2 test, 3 copy.
using TProgressoBackup = std::function<void(int etapa, const QString& texto)>;

// Runs one backup whose names carry `inicio`. `aguarda` runs about every 100 ms
// while a program works (the screen keeps painting its progress).
TResultadoBackup ExecutaBackupBanco(const TParametrosBackup& p, const QDateTime& inicio,
                                    const TProgressoBackup& progresso = {},
                                    const std::function<void()>& aguarda = {});

// The restore instructions that go into the archive of the backup made at
// `inicio`, file kArquivoInstrucoesRestauracao: the steps into an empty database
// and the secrets key to be put back from the copy kept apart.
inline constexpr char kArquivoInstrucoesRestauracao[] = "RESTAURACAO.TXT";
QString InstrucoesRestauracaoBackup(const QDateTime& inicio);

// The names of one backup: "BKP_dd_mm_yyyy_hh_nn.backup", the same with ".zip",
// and "Log_dd_mm_yyyy_hh_nn.txt".
QString NomeDumpBackup(const QDateTime& inicio);
QString NomeArquivoBackup(const QDateTime& inicio);
QString NomeLogBackup(const QDateTime& inicio);

// A file of the backup folder named as a backup names its archives and logs.
struct TArquivoBackup {
  QString Nome;
  QDateTime DataHora;
  bool Compactado = false;  // an archive; else a log
};
// The archives and logs of the folder; other files are not listed.
QList<TArquivoBackup> ListaArquivosBackup(const QString& pasta);
// Whether the weekly backup is due at `agora`: no archive, or the newest one is
// seven whole days or more older than today's midnight.
bool BackupVencido(const QList<TArquivoBackup>& arquivos, const QDateTime& agora);
// What pruning deletes when the list holds more than three archives: all but the
// three newest archives and the three newest logs.
QStringList ArquivosBackupExcedentes(const QList<TArquivoBackup>& arquivos);
