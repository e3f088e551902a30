// quorvi-db: creates the database when missing, applies the pending migrations in
// order and records the program's version in log_versao; with --demo it loads the
// demo company and user into a database it has just created.
//
// The password is never taken from the command line (it would show in the process
// list): libpq reads it from PGPASSWORD or ~/.pgpass.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "Migrator.h"
#include "QuorviVersion.h"

using namespace quorvi::db;

namespace {

void Usage() {
  std::cerr << "uso: quorvi-db [--host H] [--port P] [--user U] [--database D] [--demo]\n"
               "  senha: variável de ambiente PGPASSWORD ou ~/.pgpass\n";
}

}  // namespace

int main(int argc, char** argv) {
  ConnectionParams params;
  bool demo = false;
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
    else {
      Usage();
      return 2;
    }
  }
  try {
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
    std::cout << n << " migração(ões) aplicada(s); versão " << QUORVI_VERSION << "\n";
  } catch (const DbError& e) {
    std::cerr << "quorvi-db: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
