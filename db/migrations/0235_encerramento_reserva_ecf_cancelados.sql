-- What the printer's ecf_cancelados of a claim is: 1 its cancelled-coupon
-- counter, 2 the day's cancelled total in cents (a printer without the
-- counter); null (with ecf_cancelados null) when the printer gave neither or
-- the reading failed, so nothing is concluded from it. An ecf_coo of 0 is an
-- opening whose fate was not known: the printer is asked whether a coupon is
-- open.
alter table encerramento_reserva add column ecf_cancelados_tipo smallint;
update encerramento_reserva set ecf_cancelados_tipo = 1 where ecf_cancelados is not null;
