#pragma once
// GerarNFCe: the one way the program asks for NFC-e work. This part holds the
// numbering: the company-wide counter `empresas.numero_nfce` and the station's
// reserve file quorvi.ini, which keeps a number taken for an issue that has not
// yet succeeded, so the next issue of the series on this station uses it again
// and no number is left unused.

#include <QSqlDatabase>
#include <QString>

#include "uConexaoPrincipal.h"

// The reserve file beside the program.
inline constexpr const char* kArquivoReservaNFCe = "quorvi.ini";

class GerarNFCe {
 public:
  GerarNFCe() = default;
  // The reserve file belongs to one station: a second station in the same
  // process (the tests) names its own.
  explicit GerarNFCe(QSqlDatabase conexao, QString arquivoReserva = ArquivoReserva())
      : conexao_(conexao), arquivo_(std::move(arquivoReserva)) {}

  int numero_cupom = 0;
  int id_venda = 0;
  int id_empresa = 0;
  QString NomeArq;
  int codigoRet = -1;
  QString mensagem;
  bool Duplicidade = false;

  // The number to use for the series: the reserved one, else the next of the
  // company counter (then reserved). A reserved number that another sale already
  // holds is never used again: a fresh one is drawn in its place. The counter's
  // update commits on its own: it locks the company row, so it must never wait
  // inside a longer transaction (throws std::logic_error when one is active).
  // A database error propagates and leaves the file as it was.
  int GerarNumNFCe(const QString& ASerie);
  // Forgets the reserve of the series.
  void LimparNumNFCe(const QString& ASerie);
  // Whether another sale of the company holds this NFC-e number in the series.
  bool ExiteNumNFCe(int ANumNFCe, const QString& ASerie);
  // Resets the counter to the highest NFC-e number of the series' sales and
  // returns it plus one; the reserve file is not touched.
  int AjustarNumNFCe(const QString& ASerie);

  // The reserve of the series (0 none).
  int NumeroReservado(const QString& ASerie) const;
  // quorvi.ini in the program's folder.
  static QString ArquivoReserva();

 private:
  void GravaReserva(const QString& ASerie, int numero);
  QSqlDatabase conexao_ = ConexaoPrincipal();
  QString arquivo_ = ArquivoReserva();
};
