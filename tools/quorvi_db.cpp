// quorvi-db: creates the database when missing, applies the pending migrations in
// order and records the program's version in log_versao; with --demo it loads the
// demo company and user into a database it has just created. Tables never
// analysed (a restored backup, which comes without statistics) are analysed.
//
// The password is never taken from the command line (it would show in the process
// list): libpq reads it from PGPASSWORD or ~/.pgpass.
//
// Without --demo no account may stay without a password: when ADMIN is missing or
// has none, the tool asks for its password (QUORVI_ADMIN_SENHA, or typed twice at
// the terminal) and stores its hash. It asks before it creates or migrates
// anything, so a missing password leaves the server as it found it. The demo
// house keeps its first-login flow.
//
// --redefinir-senha USUARIO resets a forgotten password at the server: the new
// one is typed twice at the terminal (or given in QUORVI_NOVA_SENHA, for
// scripts) and stored as the same hash the program's login checks.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "Migrator.h"
#include "QuorviVersion.h"
#include "VURuTypes.h"
#include "uHashSenha.h"

using namespace quorvi::db;

namespace {

void Usage() {
  std::cerr << "uso: quorvi-db [--host H] [--port P] [--user U] [--database D] [--demo]\n"
               "       quorvi-db [--host H] [--port P] [--user U] [--database D] --redefinir-senha USUARIO\n"
               "  senha: variável de ambiente PGPASSWORD ou ~/.pgpass\n"
               "  senha do ADMIN (sem --demo): QUORVI_ADMIN_SENHA ou digitada no terminal\n";
}

// A line typed at the terminal without echo; false without a terminal.
bool LeSemEco(const char* pergunta, std::string& linha) {
  if (!isatty(STDIN_FILENO)) return false;
  std::cerr << pergunta << std::flush;
  termios antes{};
  tcgetattr(STDIN_FILENO, &antes);
  termios sem = antes;
  sem.c_lflag &= ~tcflag_t(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &sem);
  const bool ok = static_cast<bool>(std::getline(std::cin, linha));
  tcsetattr(STDIN_FILENO, TCSANOW, &antes);
  std::cerr << "\n";
  return ok;
}

// A password chosen by whoever runs the tool, typed twice without echo (or taken
// from `variavel`); empty when none could be had.
std::string SenhaDigitada(const char* variavel, const std::string& pergunta) {
  if (const char* env = std::getenv(variavel); env && *env) return env;
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    std::string a, b;
    if (!LeSemEco(pergunta.c_str(), a)) return {};
    if (a.empty()) continue;
    if (!LeSemEco("repita a senha: ", b)) return {};
    if (a == b) return a;
    std::cerr << "as senhas não conferem\n";
  }
  return {};
}

// The ADMIN password chosen by whoever installs; empty when none could be had.
std::string SenhaAdministrador() { return SenhaDigitada("QUORVI_ADMIN_SENHA", "senha do usuário ADMIN: "); }

int SemSenhaAdministrador() {
  std::cerr << "quorvi-db: o usuário ADMIN precisa de uma senha: defina QUORVI_ADMIN_SENHA ou rode num terminal\n";
  return 1;
}

// Whether the set-up will have to give ADMIN a password, read before anything is
// written: a database not there yet (made without the demo it has no ADMIN), one
// without its users yet, or one whose ADMIN has no password.
bool AdministradorSemSenha(const ConnectionParams& params) {
  PgConnection servidor(params.WithDatabase("postgres"));
  if (servidor.QueryValue("select 1 from pg_database where datname = $1", {params.database}).empty()) return true;
  PgConnection conn(params);
  if (conn.QueryValue("select to_regclass('usuarios') is not null") != "t") return true;
  return AdminNeedsPassword(conn);
}

int RedefineSenha(const ConnectionParams& params, const std::string& usuario) {
  PgConnection conn(params);
  const std::string senha = SenhaDigitada("QUORVI_NOVA_SENHA", "nova senha do usuário " + usuario + ": ");
  if (senha.empty()) {
    std::cerr << "quorvi-db: nenhuma senha informada: rode num terminal ou defina QUORVI_NOVA_SENHA\n";
    return 1;
  }
  if (!SetUserPassword(conn, usuario, GeraHashSenha(QString::fromStdString(senha)).toStdString())) {
    std::cerr << "quorvi-db: usuário ativo \"" << usuario << "\" não encontrado\n";
    return 1;
  }
  std::cout << "senha do usuário " << usuario << " redefinida\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ConnectionParams params;
  bool demo = false;
  std::string redefinir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--host") params.host = next();
    else if (a == "--port") params.port = std::atoi(next().c_str());
    else if (a == "--user") params.user = next();
    else if (a == "--database") params.database = next();
    else if (a == "--demo") demo = true;
    else if (a == "--redefinir-senha") redefinir = next();
    else {
      Usage();
      return 2;
    }
  }
  try {
    // A reset changes one row of a database that is there: nothing is created
    // or migrated.
    if (!redefinir.empty()) return RedefineSenha(params, redefinir);
    std::string senhaAdmin;
    if (!demo && AdministradorSemSenha(params)) {
      senhaAdmin = SenhaAdministrador();
      if (senhaAdmin.empty()) return SemSenhaAdministrador();
    }
    bool created = CreateDatabaseIfMissing(params, params.database);
    if (created) std::cout << "banco " << params.database << " criado\n";
    PgConnection conn(params);
    int n = ApplyMigrations(conn, LoadMigrations(),
                            [](const std::string& v) { std::cout << "aplicando " << v << "\n"; });
    RecordVersion(conn, QUORVI_VERSION);
    if (created && demo) {
      LoadSqlFolder(conn, QUORVI_DEMO_DIR);
      std::cout << "dados de demonstração carregados\n";
    }
    // Freshly created or loaded tables have no statistics until autovacuum comes
    // by, and a restored backup has none at all; the first reports would be
    // planned on guesses.
    if (n > 0 || (created && demo)) conn.Exec("analyze");
    else if (const int analisadas = AnalyseTablesWithoutStatistics(conn); analisadas > 0)
      std::cout << "estatísticas de " << analisadas << " tabela(s) refeitas\n";
    if (!demo && AdminNeedsPassword(conn)) {
      if (senhaAdmin.empty()) senhaAdmin = SenhaAdministrador();
      if (senhaAdmin.empty()) return SemSenhaAdministrador();
      SetAdminPassword(conn, GeraHashSenha(QString::fromStdString(senhaAdmin)).toStdString());
      std::cout << "senha do usuário ADMIN gravada\n";
    }
    std::cout << n << " migração(ões) aplicada(s); versão " << QUORVI_VERSION << "\n";
  } catch (const DbError& e) {
    std::cerr << "quorvi-db: " << e.what() << "\n";
    return 1;
  } catch (const Exception& e) {
    std::cerr << "quorvi-db: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
