#include "VURuECFQuattroProtocolo.h"

#include <chrono>
#include <thread>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace quattro {

AnsiString Quadro(const AnsiString& Comando) { return std::string(1, ESC) + "." + Comando + "}"; }

bool PedidoCompleto(const AnsiString& Bytes) {
  return Bytes.size() >= 3 && Bytes[0] == ESC && Bytes[1] == '.' && Bytes.back() == '}';
}

bool RespostaCompleta(const AnsiString& Resposta) { return Resposta.size() > 2 && Resposta.back() == '}'; }

std::string ComVerificacao(const std::string& Texto) {
  return Texto + "\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n"
                 "- Os cabos estão conectados ?";
}

Juizo JulgaResposta(const AnsiString& RespostaLida, const std::string& SeqAnterior, bool FimRelatorio) {
  const AnsiString r = RespostaLida.empty() ? AnsiString(kSemResposta) : RespostaLida;
  Juizo j;
  const char c6 = CampoBrancos(r, 6, 1)[0];
  if (Comeca(r, ".-P00") && r.size() == 7) {
    j.Texto = ComVerificacao(c6 == '2'                ? "Comando não foi enviado a Impressora."
                             : c6 == '3'              ? "Impressora fora de linha ou sem papel."
                             : c6 == '4' || c6 == '6' ? "Não foi recebida a resposta da Impressora."
                                                      : "");
  } else if (Comeca(r, ".-P")) {
    if (c6 == '1') {
      j.Texto = ComVerificacao("Impressora fora de linha\r\n");
    } else if (c6 == '5') {
      // The sequence of the last good reply again: the printer stopped at
      // the paper's end; a new one: it goes on with little paper.
      if (CampoBrancos(r, 9, 4) != SeqAnterior)
        j.PoucoPapel = true;
      else
        j.SemPapel = true;
    } else {
      // A status that names neither a fault nor paper is still no ".+".
      j.Invalida = true;
      j.Detalhe = ".-P sem falha";
    }
  } else if (Comeca(r, ".-")) {
    const int codigo = r.size() >= 4 ? StrToInt(r.substr(r.size() - 4, 3)) : StrToInt(r);
    if (codigo == 68) {
      j.SemPapel = true;
    } else {
      j.Texto = TextoErro(codigo);
      if (j.Texto.empty()) j.Texto = BytesAnsiParaTexto(r.size() > 7 ? r.substr(6, r.size() - 7) : AnsiString());
    }
  } else if (Comeca(r, ".+")) {
    j.Aceita = true;
    j.Sequencia = CampoBrancos(r, 3, 4);
  } else if (!FimRelatorio || r.find(".]}") == std::string::npos) {
    // Only a report's last part may be its end mark alone.
    j.Invalida = true;
    j.Detalhe = "não é .+, .- nem .-P";
  }
  return j;
}

int Inteiro(const AnsiString& Campo) {
  const std::string t = Trim(Campo);
  return t.empty() ? 0 : static_cast<int>(vuruecf::Inteiro(t));
}

std::vector<AnsiString> DivideLinhas(AnsiString Texto) {
  std::vector<AnsiString> linhas;
  while (!Texto.empty()) {
    std::size_t e = Texto.find('}');
    if (e == std::string::npos) e = Texto.size();
    const std::size_t b = Texto.find(".+");
    if (b == std::string::npos || b > e)
      linhas.push_back(Texto.substr(0, e));
    else
      linhas.push_back(b + 6 <= e ? Texto.substr(b + 6, e - b - 6) : AnsiString());
    Texto.erase(0, std::min(Texto.size(), e + 1));
  }
  return linhas;
}

// ---- Texts as the printer counts them ----

std::string Trecho(const std::string& Texto, std::size_t Inicio, std::size_t Tamanho) {
  const AnsiString b = TextoParaBytesAnsi(Texto);
  return Inicio < b.size() ? BytesAnsiParaTexto(b.substr(Inicio, Tamanho)) : std::string();
}

std::string Ajusta(const std::string& Texto, std::size_t Tamanho) {
  AnsiString b = TextoParaBytesAnsi(Texto);
  b.resize(Tamanho, ' ');
  return BytesAnsiParaTexto(b);
}

std::string DescricaoLonga(const std::string& Descricao) {
  const std::string resto = Trim(Trecho(Descricao, 23, std::string::npos));
  if (resto.empty()) return "";
  const std::size_t n = TextoParaBytesAnsi(resto).size();
  return Ajusta(resto, 40 * std::min<std::size_t>(n / 40 + 1, 4));
}

// ---- Register fields ----

namespace {
// In the order of Reg.
constexpr CampoRegistro kRegistros[] = {
    {Reg::DataMovimento, "271", ".+C", 8, 6},   {Reg::COOInicial, "271", ".+C", 14, 4},
    {Reg::GrandeTotal, "271", ".+C", 20, 17},   {Reg::VendaBruta, "271", ".+C", 45, 12},
    {Reg::Cancelamentos, "271", ".+C", 61, 12}, {Reg::CancelamentosISS, "271", ".+C", 77, 12},
    {Reg::Descontos, "271", ".+C", 93, 12},     {Reg::CCF, "271", ".+C", 121, 4},
    {Reg::Isento, "272", ".+C", 19, 12},        {Reg::NaoTributado, "272", ".+C", 31, 12},
    {Reg::Substituicao, "272", ".+C", 43, 12},  {Reg::Acrescimos, "279", ".+C", 76, 12},
    {Reg::NumECF, "27", ".+C", 4, 3},           {Reg::CRZ, "5601", ".+01", 5, 4},
    {Reg::CRO, "5602", ".+02", 5, 4},           {Reg::NumSerie, "5603", ".+03", 5, 6},
    {Reg::Versao, "5604", ".+04", 5, 5},        {Reg::COO, "5609", ".+09", 5, 4},
    {Reg::Arredonda, "5610", ".+10", 5, 1},
};
}  // namespace

const CampoRegistro& Registro(Reg Nome) { return kRegistros[static_cast<int>(Nome)]; }

AnsiString LeCampo(const AnsiString& Resposta, Reg Nome) {
  const CampoRegistro& c = Registro(Nome);
  if (!Comeca(Resposta, c.Inicio)) return {};
  // The closing "}" of a short reply is no part of its last field.
  const std::size_t fim = Resposta.find_last_of('}');
  return Campo(Resposta.substr(0, fim), c.Posicao, c.Tamanho);
}

Status28 LeStatus28(const AnsiString& Resposta) {
  Status28 s;
  const std::size_t k = Resposta.find('!');
  if (k == std::string::npos) return s;
  s.Valido = true;
  const int p = static_cast<int>(k) + 1;
  s.Data = Campo(Resposta, p + 1, 6);
  s.Hora = Inteiro(Campo(Resposta, p + 7, 2));
  s.Minuto = Inteiro(Campo(Resposta, p + 9, 2));
  s.Fase = CampoBrancos(Resposta, 18, 1)[0];
  s.Subtotal = CampoDinheiro(Resposta, 19, 12);
  s.HorarioVerao = CampoBrancos(Resposta, 54, 1) == "S";
  s.Restante = CampoDinheiro(Resposta, 100, 12);
  s.RequerX = CampoBrancos(Resposta, 124, 1) == "N";
  return s;
}

TDateTime DataDDMMYY(const std::string& Texto) {
  int d = 0, m = 0, a = 0;
  if (Texto.size() != 6 || !TryStrToInt(Texto.substr(0, 2), d) || !TryStrToInt(Texto.substr(2, 2), m) ||
      !TryStrToInt(Texto.substr(4, 2), a))
    return 0;
  // The century that puts the year no more than 50 years before this one.
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(Date(), ano, mes, dia);
  const int base = ano - 50;
  a += base / 100 * 100;
  if (a < base) a += 100;
  TDateTime r = 0;
  return TryEncodeDate(a, m, d, r) ? r : 0;
}

AnsiString Bloco(const AnsiString& Texto, int Tamanho, int i) {
  return CampoBrancos(Texto, Tamanho * (i - 1) + 1, Tamanho);
}

const std::vector<TrechoTabela> kAliquotas = {{"293", 49, 64}, {"294", 8, 112}, {"295", 8, 64}};
const std::vector<TrechoTabela> kTotaisAliquotas = {{"272", 95, 15}, {"273", 8, 115}, {"274", 8, 115}, {"275", 8, 115}};
const std::vector<TrechoTabela> kFormas = {{"295", 72, 45}, {"296", 8, 105}};
const std::vector<TrechoTabela> kTotaisFormas = {{"275", 8, 119}, {"276", 8, 48}};
const std::vector<TrechoTabela> kComprovantes = {{"297", 8, 120}, {"298", 8, 120}, {"299", 8, 60}};
const std::vector<TrechoTabela> kTotaisComprovantes = {{"276", 56, 64}, {"277", 8, 112}, {"278", 8, 112}, {"279", 8, 60}};

// ---- Bank cheques ----

const std::vector<std::string> kModelosCheque = {
    "00108080607071005", "00308080707061005", "00408080707071005", "00808080607061005", "02108080706071005",
    "02208080607071005", "02408080607071005", "02708080707061005", "02908120607081005", "03108080706071005",
    "03208070607081005", "03308080608071005", "03408070607071005", "03608070707061005", "03708080706071005",
    "03808110707061005", "04108070708071005", "04808080606061005", "07008080707071005", "10408080708091005",
    "15110070607071005", "15308080608061005", "18408080707071005", "20108090706061005", "21408080808081005",
    "23008080805091005", "23108080706081005", "23308080707061005", "23709090706071005", "24408080607071005",
    "25808100607061005", "26708080808061005", "29108060706071005", "29408080607071005", "30808080607071005",
    "32008080707081005", "34108100808081005", "34708090607081005", "35108080606081005", "35308080606061005",
    "35608110506061005", "35609100605071005", "36608090607061005", "36908090607061005", "37008070707061005",
    "37208080706081005", "37608100808081005", "38908100807081005", "39208070807071005", "39408060707091005",
    "39908080707071005", "40909090706061005", "42008070706071005", "42208080707071005", "42408100706071005",
    "47208060707081005", "47908100607061005", "48708080607071005", "48908070707071005", "49908070707071005",
    "61108080707061005", "74514070706071005", "90005050505050505",
};

std::string CodigoBanco(const std::string& Banco) { return ZerosEsquerda(Banco, 3); }

std::string AchaModeloBanco(const std::vector<std::string>& Modelos, const std::string& Banco) {
  const std::string codigo = CodigoBanco(Banco);
  for (const std::string& linha : Modelos)
    if (linha.compare(0, 3, codigo) == 0 && linha.size() >= 3) return FiltrarDigitos(linha.substr(3));
  return "";
}

namespace {
// Digitos is the drivers' one fixed-width number; its refusal of a value too
// wide for the field holds here too.
struct Numeros : TVURuECFClass {
  using TVURuECFClass::Digitos;
};
}  // namespace

std::string BancoCheque(const std::string& Banco) {
  int n = 0;
  if (!TryStrToInt(Trim(Banco), n)) n = 1;
  return Numeros::Digitos(n, 3);
}

std::vector<AnsiString> ComandosCheque(const Cheque& C, const std::string& Layout) {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(C.Data, ano, mes, dia);
  const auto centavos = static_cast<std::int64_t>(ArredondarMeioPar(C.Valor * 100, 0));
  return {"5901" + Trecho(C.Favorecido, 0, 65),
          "5902" + Trecho(C.Cidade, 0, 30),
          "5903" + InteiroComZeros(dia, 2) + InteiroComZeros(mes, 2) + InteiroComZeros(ano % 100, 2),
          "5904" + Numeros::Digitos(centavos, 12),
          "5905" + Trecho(C.Observacao, 0, 60),
          "5906" + Trecho(C.Observacao, 60, 60),
          "5907Real",
          "5908Reais",
          "5909" + BancoCheque(C.Banco) + "S" + Layout};
}

}  // namespace quattro
