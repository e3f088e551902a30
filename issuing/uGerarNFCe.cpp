#include "uGerarNFCe.h"

#include <QFile>
#include <stdexcept>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuIniMemoria.h"
#include "VURuNFeStatusInutilizacao.h"
#include "VURuNFeWebServices.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "uArquivoAtomico.h"
#include "uCaminhos.h"
#include "uInutilizarNFCe.h"
#include "uRegrasNFCe.h"
#include "uSessao.h"

namespace {

std::string Secao(const QString& serie) { return "SERIE" + serie.toStdString(); }

}  // namespace

QString GerarNFCe::ArquivoReserva() { return CaminhoPrograma(QString::fromLatin1(kArquivoReservaNFCe)); }

int GerarNFCe::NumeroReservado(const QString& ASerie) const {
  const TMemIniFile ini(arquivo_.toStdString());
  return ini.ReadInteger(Secao(ASerie), "NUMERO", 0);
}

void GerarNFCe::GravaReserva(const QString& ASerie, int numero) {
  TMemIniFile ini(arquivo_.toStdString());
  ini.WriteInteger(Secao(ASerie), "NUMERO", numero);
  TStringList linhas;
  ini.GetStrings(linhas);
  std::string texto;
  for (int i = 0; i < linhas.Count(); ++i) texto += linhas[i] + "\r\n";
  // Written whole and renamed into place: a crash while writing must not lose the
  // reserve of another series (a lost reserve leaves a gap in the numbers). A
  // write that leaves no reserve at all is not forced to disk: a crash can only
  // bring back the reserve it replaced (or no file), and a reserve is used again
  // only when no sale holds its number. A file left with nothing but cleared
  // reserves goes instead (no file reads as no reserve).
  bool reserva = false, outros = false;
  TStringList secoes;
  ini.ReadSections(secoes);
  for (int i = 0; i < secoes.Count(); ++i) {
    reserva = reserva || ini.ReadInteger(secoes[i], "NUMERO", 0) != 0;
    TStringList chaves;
    ini.ReadSection(secoes[i], chaves);
    for (int k = 0; k < chaves.Count(); ++k) outros = outros || !SameText(chaves[k], "NUMERO");
  }
  if (!reserva && !outros) {
    ApagarRegistroVazio(QFile::encodeName(arquivo_).toStdString());
    return;
  }
  const AnsiString bytes = TextoParaBytesAnsi(texto);
  GravaArquivoAtomico(arquivo_, QByteArray(bytes.data(), qsizetype(bytes.size())), kManterModo, reserva);
}

int GerarNFCe::GerarNumNFCe(const QString& ASerie) {
  sorteado_ = {};
  const int reservado = NumeroReservado(ASerie);
  // A reserve whose issue did succeed on another road (a crash before the reserve
  // was cleared) is held by a sale now: using it again would make a duplicate.
  // One the counter never gave (a crash between the reserve's write and the
  // counter's commit) is another station's next number.
  if (reservado != 0 && ContadorDeu(reservado) && !ExiteNumNFCe(reservado, ASerie)) {
    sorteado_ = {true, reservado, ASerie, false};
    return reservado;
  }

  if (TransacaoBanco::Ativa(conexao_))
    throw std::logic_error("GerarNumNFCe: o contador de NFC-e não pode ser tomado dentro de uma transação");
  // The number is on this station's disk before the counter moves on: a
  // reserve that cannot be written (a full disk) rolls the counter back, so
  // no number is ever drawn and left without a note. The company row stays
  // locked only for the file's write.
  TransacaoBanco t(conexao_);
  // The number drawn comes with whether another sale holds it already (a
  // counter set behind the sales), for the check that follows every draw.
  TQuery q(conexao_);
  q.SetSQL(QStringLiteral(
      "update empresas set numero_nfce = coalesce(numero_nfce, 0)+1 where emp_001=:emp returning numero_nfce,"
      " (select count(*) from venda v where v.emp_001 = :emp and v.ven_036 = :serie and v.tipofiscal = 'NFCE'"
      " and v.numero_cupom = empresas.numero_nfce and v.ven_001 <> :venda) as em_uso"));
  q.ParamByName(QStringLiteral("emp")).Value = id_empresa;
  q.ParamByName(QStringLiteral("serie")).Value = ASerie;
  q.ParamByName(QStringLiteral("venda")).Value = id_venda;
  q.Open();
  if (q.Eof()) throw Exception("Empresa " + std::to_string(id_empresa) + " não encontrada(o)!");
  const int numero = q.FieldByName(QStringLiteral("numero_nfce")).AsInteger();
  const bool emUso = q.FieldByName(QStringLiteral("em_uso")).AsInteger() > 0;
  q.Close();
  GravaReserva(ASerie, numero);
  t.Commit();
  sorteado_ = {true, numero, ASerie, emUso};
  return numero;
}

bool GerarNFCe::ContadorDeu(int numero) {
  TQuery q(conexao_);
  return AbreSQL(q,
                 QStringLiteral("select 1 from empresas where emp_001 = :emp and coalesce(numero_nfce, 0) >= :numero"),
                 {id_empresa, numero});
}

void GerarNFCe::LimparNumNFCe(const QString& ASerie) { GravaReserva(ASerie, 0); }

bool GerarNFCe::ExiteNumNFCe(int ANumNFCe, const QString& ASerie) {
  if (sorteado_.lido && sorteado_.numero == ANumNFCe && sorteado_.serie == ASerie) {
    sorteado_.lido = false;
    return sorteado_.emUso;
  }
  TQuery q(conexao_);
  // The kind stays in the text: the statement is prepared once and run with its
  // generic plan, which can use the index of the NFC-e numbers only when the
  // kind it covers is written out (as a parameter every sale would be read).
  q.SetSQL(QStringLiteral(
      "select count(*) as QTD from VENDA where EMP_001 = :EMP and VEN_036 = :SERIE and TIPOFISCAL = 'NFCE'"
      " and NUMERO_CUPOM = :NUMERO_CUPOM and VEN_001 <> :ID_VENDA"));
  q.ParamByName(QStringLiteral("EMP")).Value = id_empresa;
  q.ParamByName(QStringLiteral("SERIE")).Value = ASerie;
  q.ParamByName(QStringLiteral("NUMERO_CUPOM")).Value = ANumNFCe;
  q.ParamByName(QStringLiteral("ID_VENDA")).Value = id_venda;
  q.Open();
  return q.FieldByName(QStringLiteral("QTD")).AsInteger() > 0;
}

int GerarNFCe::AjustarNumNFCe(const QString& ASerie) {
  TQuery q(conexao_);
  q.SetSQL(QStringLiteral(
      "update empresas set numero_nfce = (select coalesce(max(numero_cupom), 0) from venda"
      " where emp_001 = :emp and ven_036 = :serie and tipofiscal = 'NFCE')"
      " where emp_001 = :emp returning numero_nfce"));
  q.ParamByName(QStringLiteral("emp")).Value = id_empresa;
  q.ParamByName(QStringLiteral("serie")).Value = ASerie;
  q.Open();
  if (q.Eof()) throw Exception("Empresa " + std::to_string(id_empresa) + " não encontrada(o)!");
  return q.FieldByName(QStringLiteral("numero_nfce")).AsInteger() + 1;
}

bool GerarNFCe::Inutilizar(const QString& justificativa, int ano, int modelo, int serie, int numero_inicial,
                           int numero_final) {
  codigoRet = -1;
  mensagem.clear();
  std::unique_ptr<InutilizarNFCe> op;
  try {
    op = std::make_unique<InutilizarNFCe>();
    if (OnPrepararNFCe) OnPrepararNFCe(op->FVURuNFe());
    QString cnpj;
    TQuery q(conexao_);
    if (AbreSQL(q, QStringLiteral("select emp_004 from empresas where emp_001 = :emp"), {SessaoAtual.iEmp}))
      cnpj = q.Fields(0).AsString();
    q.Close();
    op->Inutilizar(cnpj, justificativa, ano, modelo, serie, numero_inicial, numero_final);
  } catch (const std::exception& e) {
    mensagem = QString::fromUtf8(e.what());
  }
  // The authority's own answer decides: a range it did not void (563: already
  // asked for, among others) is no success, whether or not the service raised.
  if (op) {
    const TNFeInutilizacao& s = op->FVURuNFe().WebServices().Inutilizacao();
    if (s.cStat() != 0) {
      codigoRet = s.cStat();
      mensagem = QString::fromStdString(s.xMotivo());
    }
  }
  return codigoRet == kStatusInutilizacaoHomologada;
}
