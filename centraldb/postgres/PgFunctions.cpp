/*
 * Supplies, as one SQL text, the server-side objects a PostgreSQL database needs to answer
 * T-SQL-style statements: two nondeterministic ICU collations and public functions for the clock,
 * LIKE, date parts, text helpers, '+', CONVERT/CAST and FORMAT. Every statement is either CREATE
 * COLLATION IF NOT EXISTS or CREATE OR REPLACE FUNCTION, so running the script again on a database
 * that already has these objects leaves it as a single run would. The functions call one another
 * by schema-qualified name. The typed entry points (_like, _convert, _format, _add) route by
 * argument type to shared workers (_like_re, _convert_v, _format_v). Those workers lean on small
 * helpers such as _parse_dt, _make_dt and _dt_text.
 */
#include "centraldb/postgres/PgFunctions.h"

// Kept in step with centraldb/SqliteFunctions.cpp: the same names, the same results and the same
// error texts. Overloads are few and chosen so that PostgreSQL's rules for literals of unknown
// type pick the right one ('abc' is text, 1 an integer). plpgsql variables of text type are
// declared COLLATE "C": otherwise they take the call's collation, and the case-insensitive one
// refuses pattern matching.
namespace PgFunctions {
// Keeps no state, and each call returns the same text. The text holds many semicolon-separated
// commands, and PostgreSQL does not let one prepared statement carry several, so it has to be sent
// as a plain multi-command query rather than through a per-statement prepare. A rerun needs
// nothing dropped first, because each function is replaced in place. CREATE OR REPLACE cannot
// change an existing function's return type or parameter names, though, so a change of that kind
// here only takes effect on a database after the old function is dropped.
QString script()
{
    return QStringLiteral(R"sql(
-- Collations: case-insensitive and accent-sensitive (ci_as), accents ignored too (ci_ai); blanks
-- are ignorable, so trailing blanks never count in '='.
CREATE COLLATION IF NOT EXISTS public.ci_as (provider = icu, locale = 'und-u-ks-level2-ka-shifted-kv-space', deterministic = false);
CREATE COLLATION IF NOT EXISTS public.ci_ai (provider = icu, locale = 'und-u-ks-level1-ka-shifted-kv-space', deterministic = false);

-- ---------- clock ----------

-- The test clock, when the connection fixed one, else the local time (milliseconds, as DATETIME).
CREATE OR REPLACE FUNCTION public.getdate() RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(NULLIF(current_setting('varnelo.agora', true), '')::timestamp, statement_timestamp()::timestamp(3))
$$;

-- ---------- LIKE ----------

-- A T-SQL LIKE pattern (%, _, [set], [^set], ranges, ESCAPE) as an anchored regular expression.
-- Every character but letters and digits is written as \uXXXX, so none is special to the regex.
CREATE OR REPLACE FUNCTION public._like_re(p text, esc text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  chars text[] COLLATE "C";
  n int;
  i int := 1;
  j int;
  close int;
  c text COLLATE "C";
  out text COLLATE "C" := '';
  setre text COLLATE "C";
  neg boolean;
BEGIN
  IF p IS NULL THEN
    RETURN NULL;
  END IF;
  IF esc IS NOT NULL AND length(esc) <> 1 THEN
    RAISE EXCEPTION 'ESCAPE expression must be a single character';
  END IF;
  IF p = '' THEN
    RETURN '^$';
  END IF;
  chars := regexp_split_to_array(p COLLATE "C", '');
  n := coalesce(array_length(chars, 1), 0);
  WHILE i <= n LOOP
    c := chars[i];
    IF esc IS NOT NULL AND c = esc AND i < n THEN
      i := i + 1;
      out := out || public._re_char(chars[i]);
    ELSIF c = '%' THEN
      IF NOT out LIKE '%.*' THEN
        out := out || '.*';
      END IF;
    ELSIF c = '_' THEN
      out := out || '.';
    ELSIF c = '[' THEN
      j := i + 1;
      close := j;
      IF close <= n AND chars[close] = '^' THEN close := close + 1; END IF;
      IF close <= n AND chars[close] = ']' THEN close := close + 1; END IF;
      WHILE close <= n AND chars[close] <> ']' LOOP close := close + 1; END LOOP;
      IF close > n THEN
        out := out || public._re_char(c);
      ELSE
        neg := false;
        IF j < close AND chars[j] = '^' AND close - j > 1 THEN
          neg := true;
          j := j + 1;
        END IF;
        setre := '';
        WHILE j < close LOOP
          IF j + 2 < close AND chars[j + 1] = '-' THEN
            setre := setre || public._re_char(chars[j]) || '-' || public._re_char(chars[j + 2]);
            j := j + 3;
          ELSE
            setre := setre || public._re_char(chars[j]);
            j := j + 1;
          END IF;
        END LOOP;
        out := out || CASE WHEN setre = '' THEN '[^\s\S]' WHEN neg THEN '[^' || setre || ']' ELSE '[' || setre || ']' END;
        i := close;
      END IF;
    ELSE
      out := out || public._re_char(c);
    END IF;
    i := i + 1;
  END LOOP;
  -- a leading or trailing % needs no anchor (and the regex runs faster without it)
  IF left(out, 2) = '.*' THEN out := substr(out, 3); ELSE out := '^' || out; END IF;
  IF right(out, 2) = '.*' THEN out := left(out, -2); ELSE out := out || '$'; END IF;
  RETURN out;
END
$$;

CREATE OR REPLACE FUNCTION public._re_char(c text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN c COLLATE "C" ~ '^[a-zA-Z0-9]$' THEN c
              WHEN ascii(c) > 65535 THEN '\U' || lpad(to_hex(ascii(c)), 8, '0')
              ELSE '\u' || lpad(to_hex(ascii(c)), 4, '0') END
$$;

-- a LIKE b [ESCAPE c], case-insensitive and accent-sensitive. Written inline-able: the planner folds
-- the pattern's part once per query when it is a constant or a bound value. A pattern without [set]
-- goes through LIKE itself (faster), with the lower-case texts under the byte collation.
CREATE OR REPLACE FUNCTION public._like(a text, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN strpos(b COLLATE "C", '[') = 0
              THEN lower(a COLLATE public.ci_as) COLLATE "C" LIKE (lower(b COLLATE public.ci_as) COLLATE "C") ESCAPE ''
              ELSE lower(a COLLATE public.ci_as) COLLATE "C" ~ (public._like_re(lower(b COLLATE public.ci_as) COLLATE "C", NULL) COLLATE "C") END
$$;
-- a number matched against a pattern is matched as its text, as on the server
CREATE OR REPLACE FUNCTION public._like(a numeric, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._like(a::text, b)
$$;
CREATE OR REPLACE FUNCTION public._like(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._like(a::text, b)
$$;
CREATE OR REPLACE FUNCTION public._like(a text, b text, esc text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT lower(a COLLATE public.ci_as) COLLATE "C" ~ (public._like_re(lower(b COLLATE public.ci_as) COLLATE "C", lower(esc COLLATE public.ci_as) COLLATE "C") COLLATE "C")
$$;

-- The text in lower case and without accents, for LIKE under an accent-insensitive collation.
CREATE OR REPLACE FUNCTION public._ai(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT normalize(regexp_replace(normalize(lower(s COLLATE public.ci_as), NFD) COLLATE "C", '[\u0300-\u036f]', '', 'g'), NFC)
$$;

-- ---------- dates ----------

CREATE OR REPLACE FUNCTION public._part(part text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE lower(btrim(part COLLATE "C"))
    WHEN 'year' THEN 'year' WHEN 'yy' THEN 'year' WHEN 'yyyy' THEN 'year'
    WHEN 'quarter' THEN 'quarter' WHEN 'qq' THEN 'quarter' WHEN 'q' THEN 'quarter'
    WHEN 'month' THEN 'month' WHEN 'mm' THEN 'month' WHEN 'm' THEN 'month'
    WHEN 'dayofyear' THEN 'dayofyear' WHEN 'dy' THEN 'dayofyear' WHEN 'y' THEN 'dayofyear'
    WHEN 'day' THEN 'day' WHEN 'dd' THEN 'day' WHEN 'd' THEN 'day'
    WHEN 'week' THEN 'week' WHEN 'wk' THEN 'week' WHEN 'ww' THEN 'week'
    WHEN 'weekday' THEN 'weekday' WHEN 'dw' THEN 'weekday'
    WHEN 'hour' THEN 'hour' WHEN 'hh' THEN 'hour'
    WHEN 'minute' THEN 'minute' WHEN 'mi' THEN 'minute' WHEN 'n' THEN 'minute'
    WHEN 'second' THEN 'second' WHEN 'ss' THEN 'second' WHEN 's' THEN 'second'
    WHEN 'millisecond' THEN 'millisecond' WHEN 'ms' THEN 'millisecond'
  END
$$;

CREATE OR REPLACE FUNCTION public.dateadd(part text, n double precision, d timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  k bigint := trunc(n);
BEGIN
  IF n IS NULL OR d IS NULL THEN
    RETURN NULL;
  END IF;
  CASE public._part(part)
    WHEN 'year' THEN RETURN d + k * interval '1 year';
    WHEN 'quarter' THEN RETURN d + k * interval '3 months';
    WHEN 'month' THEN RETURN d + k * interval '1 month';
    WHEN 'week' THEN RETURN d + k * interval '7 days';
    WHEN 'day', 'dayofyear', 'weekday' THEN RETURN d + k * interval '1 day';
    WHEN 'hour' THEN RETURN d + k * interval '1 hour';
    WHEN 'minute' THEN RETURN d + k * interval '1 minute';
    WHEN 'second' THEN RETURN d + k * interval '1 second';
    WHEN 'millisecond' THEN RETURN d + k * interval '1 millisecond';
    ELSE RAISE EXCEPTION 'DATEADD: parte de data desconhecida';
  END CASE;
END
$$;

-- SQL Server counts the boundaries crossed, not whole periods.
CREATE OR REPLACE FUNCTION public.datediff(part text, a timestamp, b timestamp) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  p text COLLATE "C" := public._part(part);
BEGIN
  IF p IS NULL THEN
    RAISE EXCEPTION 'DATEDIFF: parte de data desconhecida';
  END IF;
  IF a IS NULL OR b IS NULL THEN
    RETURN NULL;
  END IF;
  CASE p
    WHEN 'year' THEN RETURN extract(year FROM b) - extract(year FROM a);
    WHEN 'quarter' THEN RETURN (extract(year FROM b) * 4 + extract(quarter FROM b)) - (extract(year FROM a) * 4 + extract(quarter FROM a));
    WHEN 'month' THEN RETURN (extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a));
    WHEN 'day', 'dayofyear' THEN RETURN b::date - a::date;
    WHEN 'week' THEN RETURN ((b::date - extract(dow FROM b)::int) - (a::date - extract(dow FROM a)::int)) / 7;
    WHEN 'hour' THEN RETURN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600);
    WHEN 'minute' THEN RETURN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60);
    WHEN 'second' THEN RETURN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a));
    WHEN 'millisecond' THEN RETURN floor(extract(epoch FROM b) * 1000) - floor(extract(epoch FROM a) * 1000);
    ELSE RAISE EXCEPTION 'DATEDIFF: parte de data desconhecida';
  END CASE;
END
$$;

CREATE OR REPLACE FUNCTION public.datepart(part text, d timestamp) RETURNS bigint LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  p text COLLATE "C" := public._part(part);
BEGIN
  IF p IS NULL THEN
    RAISE EXCEPTION 'DATEPART: parte de data desconhecida';
  END IF;
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  CASE p
    WHEN 'year' THEN RETURN extract(year FROM d);
    WHEN 'quarter' THEN RETURN extract(quarter FROM d);
    WHEN 'month' THEN RETURN extract(month FROM d);
    WHEN 'dayofyear' THEN RETURN extract(doy FROM d);
    WHEN 'day' THEN RETURN extract(day FROM d);
    WHEN 'weekday' THEN RETURN extract(dow FROM d) + 1;   -- Sunday = 1
    WHEN 'week' THEN RETURN (extract(doy FROM d)::int - 1 + extract(dow FROM date_trunc('year', d))::int) / 7 + 1;
    WHEN 'hour' THEN RETURN extract(hour FROM d);
    WHEN 'minute' THEN RETURN extract(minute FROM d);
    WHEN 'second' THEN RETURN floor(extract(second FROM d));
    WHEN 'millisecond' THEN RETURN floor(extract(milliseconds FROM d))::bigint % 1000;
  END CASE;
END
$$;

CREATE OR REPLACE FUNCTION public.year(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(year FROM d)::integer $$;
CREATE OR REPLACE FUNCTION public.month(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(month FROM d)::integer $$;
CREATE OR REPLACE FUNCTION public.day(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(day FROM d)::integer $$;
CREATE OR REPLACE FUNCTION public._cast_date(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT date_trunc('day', d) $$;
CREATE OR REPLACE FUNCTION public._cast_datetime(d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT d $$;

-- A date-time as the embedded engine stores it, for messages and conversions.
CREATE OR REPLACE FUNCTION public._dt_text(d timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
$$;

-- Text read as a stored date-time: yyyy-MM-dd or yyyyMMdd, then an optional [ T]HH:mm[:ss[.fff]].
-- NULL when it is not one.
CREATE OR REPLACE FUNCTION public._parse_dt(s text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  t text COLLATE "C" := btrim(s COLLATE "C", ' ');
  m text[] COLLATE "C";
  rest text COLLATE "C";
  y int; mo int; dd int; h int := 0; mi int := 0; ss int := 0; ms int := 0;
BEGIN
  m := regexp_match(t, '^(\d{4})-(\d{2})-(\d{2})(.*)$');
  IF m IS NULL THEN
    m := regexp_match(t, '^(\d{4})(\d{2})(\d{2})( .*)?$');
  END IF;
  IF m IS NULL THEN
    RETURN NULL;
  END IF;
  y := m[1]::int; mo := m[2]::int; dd := m[3]::int;
  rest := coalesce(m[4], '');
  m := regexp_match(rest, '^[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d*))?)?');
  IF m IS NOT NULL THEN
    h := m[1]::int; mi := m[2]::int; ss := coalesce(m[3], '0')::int;
    ms := coalesce(nullif(rpad(left(coalesce(m[4], ''), 3), 3, '0'), '000'), '0')::int;
  END IF;
  RETURN public._make_dt(y, mo, dd, h, mi, ss, ms);
END
$$;

CREATE OR REPLACE FUNCTION public._make_dt(y int, mo int, d int, h int, mi int, s int, ms int) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN y BETWEEN 1 AND 9999 AND mo BETWEEN 1 AND 12 AND d >= 1
                   AND d <= extract(day FROM make_date(y, mo, 1) + interval '1 month - 1 day') AND h < 24 AND mi < 60 AND s < 60
              THEN make_timestamp(y, mo, d, h, mi, s + ms / 1000.0) END
$$;

-- CAST of a text to a date reads it as the embedded engine reads it: NULL when it is not a date
CREATE OR REPLACE FUNCTION public._cast_date(s text) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT date_trunc('day', public._parse_dt(s)) $$;
CREATE OR REPLACE FUNCTION public._cast_datetime(s text) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._parse_dt(s) $$;

-- ---------- text ----------

CREATE OR REPLACE FUNCTION public.len(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(rtrim(s, ' ')) $$;
CREATE OR REPLACE FUNCTION public.len(n bigint) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(n::text) $$;
CREATE OR REPLACE FUNCTION public.len(n numeric) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(n::text) $$;
CREATE OR REPLACE FUNCTION public.len(n double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT length(n::text) $$;
CREATE OR REPLACE FUNCTION public._left(s text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT left(s, greatest(n, 0)::int) $$;
CREATE OR REPLACE FUNCTION public._right(s text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT right(s, greatest(n, 0)::int) $$;
CREATE OR REPLACE FUNCTION public.charindex(needle text, s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT strpos(lower(s COLLATE public.ci_as) COLLATE "C", lower(needle COLLATE public.ci_as) COLLATE "C")
$$;
CREATE OR REPLACE FUNCTION public.charindex(needle text, s text, start bigint) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN p = 0 THEN 0 ELSE p + f - 1 END
  FROM (SELECT strpos(substr(lower(s COLLATE public.ci_as) COLLATE "C", f), lower(needle COLLATE public.ci_as) COLLATE "C") AS p, f
        FROM (SELECT greatest(start, 1)::int AS f) x) y
$$;
-- REPLACE as the embedded engine does it (letter case counts); the server's own refuses texts
-- under a case-insensitive collation.
CREATE OR REPLACE FUNCTION public._replace(s text, a text, b text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT replace(s COLLATE "C", a COLLATE "C", b COLLATE "C")
$$;
-- SUBSTRING with whole numbers of any width (the server's own takes only integer)
CREATE OR REPLACE FUNCTION public.substring(s text, f bigint, n bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT pg_catalog.substr(s, f::int, greatest(n, 0)::int)
$$;
CREATE OR REPLACE FUNCTION public.replicate(s text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT repeat(s, greatest(n, 0)::int) $$;
CREATE OR REPLACE FUNCTION public.space(n bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT repeat(' ', greatest(coalesce(n, 0), 0)::int) $$;
CREATE OR REPLACE FUNCTION public.round(v double precision, n integer) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT round(v::numeric, n)::double precision
$$;
CREATE OR REPLACE FUNCTION public.isnumeric(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN btrim(s COLLATE "C") ~ '^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$' THEN 1 ELSE 0 END
$$;
CREATE OR REPLACE FUNCTION public.isnumeric(n numeric) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN n IS NULL THEN 0 ELSE 1 END $$;
CREATE OR REPLACE FUNCTION public.isnumeric(n double precision) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN n IS NULL THEN 0 ELSE 1 END $$;

CREATE OR REPLACE FUNCTION public._digits_formatted(s text, size int) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL THEN NULL
              WHEN d = '' THEN ''
              WHEN length(d) > size THEN btrim(s, E' \t\r\n')
              WHEN size = 11 THEN substr(p, 1, 3) || '.' || substr(p, 4, 3) || '.' || substr(p, 7, 3) || '-' || substr(p, 10, 2)
              ELSE substr(p, 1, 2) || '.' || substr(p, 3, 3) || '.' || substr(p, 6, 3) || '/' || substr(p, 9, 4) || '-' || substr(p, 13, 2) END
  FROM (SELECT d, lpad(d, size, '0') AS p FROM (SELECT regexp_replace(s COLLATE "C", '[^0-9]', '', 'g') AS d) x) y
$$;
CREATE OR REPLACE FUNCTION public.formatarcpf(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._digits_formatted(s, 11) $$;
CREATE OR REPLACE FUNCTION public.formatarcpf(n numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._digits_formatted(n::text, 11) $$;
CREATE OR REPLACE FUNCTION public.formatarcnpj(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._digits_formatted(s, 14) $$;
CREATE OR REPLACE FUNCTION public.formatarcnpj(n numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._digits_formatted(n::text, 14) $$;

CREATE OR REPLACE FUNCTION public.newid() RETURNS text LANGUAGE sql VOLATILE AS $$ SELECT upper(gen_random_uuid()::text) $$;
CREATE OR REPLACE FUNCTION public.scope_identity() RETURNS bigint LANGUAGE sql VOLATILE AS $$ SELECT lastval() $$;

-- ---------- T-SQL '+' and conversions with the server's rules ----------

CREATE OR REPLACE FUNCTION public._conversion_failed(t text, kind text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN btrim(t COLLATE "C") ~ '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$'
              THEN format('Falha na conversão da data ''%s'' para %s: use DATEADD/DATEDIFF para calcular com datas.', t, kind)
              ELSE format('Falha na conversão do valor ''%s'' para %s.', t, kind) END
$$;

-- Text as a whole number ('' is 0, as on the server); an error when it is not one.
CREATE OR REPLACE FUNCTION public._text_int(t text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text COLLATE "C" := btrim(t COLLATE "C");
BEGIN
  IF s = '' THEN RETURN 0; END IF;
  IF s !~ '^[+-]?\d+$' OR length(ltrim(s, '+-0')) > 19 OR s::numeric NOT BETWEEN -9223372036854775808 AND 9223372036854775807 THEN
    RAISE EXCEPTION '%', public._conversion_failed(t, 'inteiro');
  END IF;
  RETURN s::numeric;
END
$$;

CREATE OR REPLACE FUNCTION public._text_number(t text, empty_is_zero boolean) RETURNS numeric LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  s text COLLATE "C" := btrim(t COLLATE "C");
BEGIN
  IF s = '' AND empty_is_zero THEN RETURN 0; END IF;
  IF s !~ '^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$' THEN
    RAISE EXCEPTION '%', public._conversion_failed(t, 'número');
  END IF;
  RETURN s::double precision::numeric;
END
$$;

CREATE OR REPLACE FUNCTION public._add(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a || b $$;
CREATE OR REPLACE FUNCTION public._add(a double precision, b double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION public._add(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  r numeric := a + b;
BEGIN
  IF scale(a) = 0 AND scale(b) = 0 AND r NOT BETWEEN -9223372036854775808 AND 9223372036854775807 THEN
    RAISE EXCEPTION 'Estouro aritmético na soma.';
  END IF;
  RETURN r;
END
$$;
-- A text beside a number becomes that number first (an error when it is not one), by the server's
-- type precedence; a whole number asks for a whole text.
CREATE OR REPLACE FUNCTION public._add(a text, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._add(CASE WHEN scale(b) = 0 THEN public._text_int(a) ELSE public._text_number(a, true) END, b)
$$;
CREATE OR REPLACE FUNCTION public._add(a numeric, b text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._add(a, CASE WHEN scale(a) = 0 THEN public._text_int(b) ELSE public._text_number(b, true) END)
$$;
CREATE OR REPLACE FUNCTION public._add(a text, b double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._text_number(a, true)::double precision + b
$$;
CREATE OR REPLACE FUNCTION public._add(a double precision, b text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._add(b, a)
$$;
-- Dates take part in '+' only through DATEADD.
CREATE OR REPLACE FUNCTION public._add(a timestamp, b numeric) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  RAISE EXCEPTION '%', public._conversion_failed(public._dt_text(a), CASE WHEN scale(b) = 0 THEN 'inteiro' ELSE 'número' END);
END
$$;
CREATE OR REPLACE FUNCTION public._add(a numeric, b timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._add(b, a) $$;
CREATE OR REPLACE FUNCTION public._add(a timestamp, b double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._add(a, CASE WHEN b = trunc(b) THEN trunc(b)::numeric ELSE b::numeric + 0.0 END) $$;
CREATE OR REPLACE FUNCTION public._add(a double precision, b timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._add(b, a) $$;
CREATE OR REPLACE FUNCTION public._add(a timestamp, b text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._dt_text(a) || b $$;
CREATE OR REPLACE FUNCTION public._add(a text, b timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a || public._dt_text(b) $$;
CREATE OR REPLACE FUNCTION public._add(a timestamp, b timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._dt_text(a) || public._dt_text(b) $$;

-- A date-time as CONVERT(VARCHAR, date, style) writes it; NULL for a style the engine does not know.
CREATE OR REPLACE FUNCTION public._date_text(d timestamp, style int) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  yyyy text COLLATE "C" := to_char(d, 'YYYY');
  y text COLLATE "C" := CASE WHEN style >= 100 THEN to_char(d, 'YYYY') ELSE to_char(d, 'YY') END;
  mm text COLLATE "C" := to_char(d, 'MM');
  dd text COLLATE "C" := to_char(d, 'DD');
  tm text COLLATE "C" := to_char(d, 'HH24:MI:SS');
BEGIN
  CASE style
    WHEN 0, 100 THEN
      RETURN (ARRAY['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'])[extract(month FROM d)::int] || ' '
             || lpad(extract(day FROM d)::int::text, 2) || ' ' || yyyy || ' '
             || lpad(CASE WHEN extract(hour FROM d)::int % 12 = 0 THEN 12 ELSE extract(hour FROM d)::int % 12 END::text, 2) || ':' || to_char(d, 'MI')
             || CASE WHEN extract(hour FROM d) < 12 THEN 'AM' ELSE 'PM' END;
    WHEN 1, 101 THEN RETURN mm || '/' || dd || '/' || y;
    WHEN 2, 102 THEN RETURN y || '.' || mm || '.' || dd;
    WHEN 3, 103 THEN RETURN dd || '/' || mm || '/' || y;
    WHEN 4, 104 THEN RETURN dd || '.' || mm || '.' || y;
    WHEN 5, 105 THEN RETURN dd || '-' || mm || '-' || y;
    WHEN 10, 110 THEN RETURN mm || '-' || dd || '-' || y;
    WHEN 11, 111 THEN RETURN y || '/' || mm || '/' || dd;
    WHEN 12, 112 THEN RETURN y || mm || dd;
    WHEN 8, 108 THEN RETURN tm;
    WHEN 14, 114 THEN RETURN tm || ':' || to_char(d, 'MS');
    WHEN 20, 120 THEN RETURN yyyy || '-' || mm || '-' || dd || ' ' || tm;
    WHEN 21, 25, 121 THEN RETURN yyyy || '-' || mm || '-' || dd || ' ' || tm || '.' || to_char(d, 'MS');
    WHEN 23 THEN RETURN yyyy || '-' || mm || '-' || dd;
    WHEN 126 THEN RETURN yyyy || '-' || mm || '-' || dd || 'T' || tm || CASE WHEN to_char(d, 'MS') = '000' THEN '' ELSE '.' || to_char(d, 'MS') END;
    ELSE RETURN NULL;
  END CASE;
END
$$;

-- Text read as a date under a CONVERT style (day first for 103/104/105, month first for 101/110).
CREATE OR REPLACE FUNCTION public._text_date(s text, style int) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  t text COLLATE "C" := btrim(s COLLATE "C");
  m text[] COLLATE "C";
  a int; b int; c int; y int; mo int; d int;
BEGIN
  IF style < 0 OR style IN (0, 100, 112, 12, 120, 20, 121, 21, 23, 126, 25) THEN
    RETURN public._parse_dt(t);
  END IF;
  m := regexp_match(t, '^(\d{1,4})[/.-](\d{1,2})[/.-](\d{1,4})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$');
  IF m IS NULL THEN
    RETURN NULL;
  END IF;
  a := m[1]::int; b := m[2]::int; c := m[3]::int;
  CASE style % 100
    WHEN 1, 10 THEN mo := a; d := b; y := c;
    WHEN 3, 4, 5 THEN d := a; mo := b; y := c;
    WHEN 2, 11 THEN y := a; mo := b; d := c;
    ELSE RETURN NULL;
  END CASE;
  IF y < 100 THEN
    y := y + CASE WHEN y < 50 THEN 2000 ELSE 1900 END;
  END IF;
  RETURN public._make_dt(y, mo, d, coalesce(m[4], '0')::int, coalesce(m[5], '0')::int, coalesce(m[6], '0')::int, coalesce(rpad(m[7], 3, '0'), '0')::int);
END
$$;

-- CONVERT and CAST with the server's results, or an error where the engine cannot tell what the
-- server would give. `kind` says what the value was: i(nteger), f(raction), t(ext), d(ate); the
-- result is text, read back as the target type by the translated statement.
CREATE OR REPLACE FUNCTION public._convert_v(type text, len int, scale int, kind text, v text, style int) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  ty text COLLATE "C" := lower(type COLLATE "C");
  k text COLLATE "C" := kind;
  val text COLLATE "C" := v;
  out text COLLATE "C";
  d timestamp;
  n numeric;
  lo numeric; hi numeric;
  prec int; sc int;
  r numeric;
BEGIN
  IF val IS NULL THEN
    RETURN NULL;
  END IF;
  IF ty IN ('varchar', 'nvarchar', 'char', 'nchar') THEN
    IF k = 'i' THEN
      out := val;
    ELSIF k = 'f' THEN
      RAISE EXCEPTION 'CONVERT de número fracionário para texto não é suportado pelo banco embutido: use FORMAT ou formate no programa.';
    ELSE
      d := CASE WHEN val ~ '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$' THEN public._parse_dt(val) END;
      IF style >= 0 AND d IS NOT NULL THEN
        out := public._date_text(d, style);
        IF out IS NULL THEN
          RAISE EXCEPTION 'CONVERT: estilo % não é suportado pelo banco embutido.', style;
        END IF;
      ELSIF (style IS NULL OR style < 0) AND d IS NOT NULL AND length(val) = 23 THEN
        RAISE EXCEPTION 'CONVERT de data para texto sem estilo não é suportado pelo banco embutido: informe o estilo (103, 120, ...).';
      ELSE
        out := val;
      END IF;
    END IF;
    IF len > 0 THEN
      out := left(out, len);
      IF ty IN ('char', 'nchar') THEN
        out := rpad(out, len);
      END IF;
    END IF;
    RETURN out;
  END IF;
  IF ty IN ('date', 'datetime', 'smalldatetime', 'datetime2') THEN
    d := CASE WHEN k IN ('t', 'd') THEN public._text_date(val, coalesce(style, -1)) END;
    IF d IS NULL THEN
      RAISE EXCEPTION 'Falha na conversão de ''%'' para data.', val;
    END IF;
    RETURN public._dt_text(CASE WHEN ty = 'date' THEN date_trunc('day', d) ELSE d END);
  END IF;
  IF ty IN ('int', 'bigint', 'smallint', 'tinyint') THEN
    IF k = 'i' THEN n := val::numeric;
    ELSIF k = 'f' THEN n := trunc(val::numeric);   -- the server truncates
    ELSE n := public._text_int(val);
    END IF;
    lo := CASE ty WHEN 'int' THEN -2147483648 WHEN 'smallint' THEN -32768 WHEN 'tinyint' THEN 0 ELSE -9223372036854775808 END;
    hi := CASE ty WHEN 'int' THEN 2147483647 WHEN 'smallint' THEN 32767 WHEN 'tinyint' THEN 255 ELSE 9223372036854775807 END;
    IF n < lo OR n > hi THEN
      RAISE EXCEPTION 'Estouro aritmético ao converter para %.', ty;
    END IF;
    RETURN n::text;
  END IF;
  IF ty IN ('float', 'real', 'numeric', 'decimal', 'money', 'smallmoney') THEN
    IF k IN ('i', 'f') THEN n := val::double precision::numeric;
    ELSE n := public._text_number(val, ty IN ('float', 'real'));
    END IF;
    IF ty IN ('float', 'real') THEN
      RETURN n::double precision::text;
    END IF;
    prec := CASE ty WHEN 'money' THEN 19 WHEN 'smallmoney' THEN 10 ELSE len END;
    sc := CASE WHEN ty LIKE '%money' THEN 4 ELSE scale END;
    r := round(n, sc);
    IF length(trunc(abs(r))::text) > prec - sc AND trunc(abs(r)) <> 0 THEN
      RAISE EXCEPTION 'Estouro aritmético ao converter para numeric.';
    END IF;
    RETURN r::text;
  END IF;
  IF ty = 'bit' THEN
    IF k IN ('i', 'f') THEN
      RETURN CASE WHEN val::double precision <> 0 THEN '1' ELSE '0' END;
    END IF;
    IF lower(btrim(val)) = 'true' THEN RETURN '1'; END IF;
    IF lower(btrim(val)) = 'false' THEN RETURN '0'; END IF;
    IF btrim(val) ~ '^[+-]?\d+$' OR btrim(val) = '' THEN
      RETURN CASE WHEN public._text_int(val) <> 0 THEN '1' ELSE '0' END;
    END IF;
    RAISE EXCEPTION '%', public._conversion_failed(val, 'bit');
  END IF;
  RAISE EXCEPTION 'CONVERT para % não é suportado pelo banco embutido.', ty;
END
$$;

CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v text, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 't', v, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v bigint, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 'i', v::text, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v integer, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 'i', v::text, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v smallint, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 'i', v::text, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v numeric, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, CASE WHEN scale(v) = 0 THEN 'i' ELSE 'f' END, v::text, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v double precision, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 'f', v::text, style)
$$;
CREATE OR REPLACE FUNCTION public._convert(type text, len int, scale int, v timestamp, style int DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._convert_v(type, len, scale, 'd', public._dt_text(v), style)
$$;

-- ---------- FORMAT with .NET format texts (pt-BR unless a culture is given) ----------

CREATE OR REPLACE FUNCTION public._fmt_pad(v bigint, width int) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN length(v::text) >= width THEN v::text ELSE lpad(v::text, width, '0') END
$$;

CREATE OR REPLACE FUNCTION public._fmt_date_pattern(f text, pt boolean) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE f COLLATE "C"
    WHEN 'd' THEN CASE WHEN pt THEN 'dd/MM/yyyy' ELSE 'M/d/yyyy' END
    WHEN 'D' THEN CASE WHEN pt THEN 'dddd, d'' de ''MMMM'' de ''yyyy' ELSE 'dddd, MMMM d, yyyy' END
    WHEN 't' THEN CASE WHEN pt THEN 'HH:mm' ELSE 'h:mm tt' END
    WHEN 'T' THEN CASE WHEN pt THEN 'HH:mm:ss' ELSE 'h:mm:ss tt' END
    WHEN 'g' THEN public._fmt_date_pattern('d', pt) || ' ' || public._fmt_date_pattern('t', pt)
    WHEN 'G' THEN public._fmt_date_pattern('d', pt) || ' ' || public._fmt_date_pattern('T', pt)
    WHEN 'f' THEN public._fmt_date_pattern('D', pt) || ' ' || public._fmt_date_pattern('t', pt)
    WHEN 'F' THEN public._fmt_date_pattern('D', pt) || ' ' || public._fmt_date_pattern('T', pt)
    WHEN 'm' THEN CASE WHEN pt THEN 'd'' de ''MMMM' ELSE 'MMMM d' END
    WHEN 'M' THEN CASE WHEN pt THEN 'd'' de ''MMMM' ELSE 'MMMM d' END
    WHEN 'y' THEN CASE WHEN pt THEN 'MMMM'' de ''yyyy' ELSE 'MMMM yyyy' END
    WHEN 'Y' THEN CASE WHEN pt THEN 'MMMM'' de ''yyyy' ELSE 'MMMM yyyy' END
    WHEN 's' THEN 'yyyy''-''MM''-''dd''T''HH'':''mm'':''ss'
  END
$$;

-- A date in a .NET format; NULL for a specifier the engine does not write.
CREATE OR REPLACE FUNCTION public._fmt_date(dt timestamp, fmt text, pt boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  pattern text COLLATE "C" := fmt;
  out text COLLATE "C" := '';
  ch text COLLATE "C";
  frac text COLLATE "C";
  n int;
  i int := 1;
  run int;
  close int;
  y int := extract(year FROM dt);
  mo int := extract(month FROM dt);
  d int := extract(day FROM dt);
  h int := extract(hour FROM dt);
  mi int := extract(minute FROM dt);
  s int := floor(extract(second FROM dt));
  ms int := floor(extract(milliseconds FROM dt))::int % 1000;
  w int := extract(dow FROM dt);
  months_pt text[] := ARRAY['janeiro','fevereiro','março','abril','maio','junho','julho','agosto','setembro','outubro','novembro','dezembro'];
  months_pt_short text[] := ARRAY['jan','fev','mar','abr','mai','jun','jul','ago','set','out','nov','dez'];
  months_en text[] := ARRAY['January','February','March','April','May','June','July','August','September','October','November','December'];
  days_pt text[] := ARRAY['domingo','segunda-feira','terça-feira','quarta-feira','quinta-feira','sexta-feira','sábado'];
  days_pt_short text[] := ARRAY['dom','seg','ter','qua','qui','sex','sáb'];
  days_en text[] := ARRAY['Sunday','Monday','Tuesday','Wednesday','Thursday','Friday','Saturday'];
BEGIN
  IF length(pattern) = 1 THEN
    pattern := public._fmt_date_pattern(pattern, pt);
    IF pattern IS NULL THEN RETURN NULL; END IF;
  ELSIF length(pattern) = 2 AND left(pattern, 1) = '%' THEN
    pattern := substr(pattern, 2);
  END IF;
  n := length(pattern);
  WHILE i <= n LOOP
    ch := substr(pattern, i, 1);
    run := 1;
    WHILE i + run <= n AND substr(pattern, i + run, 1) = ch LOOP run := run + 1; END LOOP;
    CASE ch
      WHEN 'd' THEN
        IF run <= 2 THEN out := out || public._fmt_pad(d, run);
        ELSIF run = 3 THEN out := out || CASE WHEN pt THEN days_pt_short[w + 1] ELSE left(days_en[w + 1], 3) END;
        ELSE out := out || CASE WHEN pt THEN days_pt[w + 1] ELSE days_en[w + 1] END;
        END IF;
      WHEN 'M' THEN
        IF run <= 2 THEN out := out || public._fmt_pad(mo, run);
        ELSIF run = 3 THEN out := out || CASE WHEN pt THEN months_pt_short[mo] ELSE left(months_en[mo], 3) END;
        ELSE out := out || CASE WHEN pt THEN months_pt[mo] ELSE months_en[mo] END;
        END IF;
      WHEN 'y' THEN
        out := out || CASE WHEN run <= 2 THEN public._fmt_pad(y % 100, run) ELSE public._fmt_pad(y, run) END;
      WHEN 'H' THEN out := out || public._fmt_pad(h, least(run, 2));
      WHEN 'h' THEN out := out || public._fmt_pad(CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END, least(run, 2));
      WHEN 'm' THEN out := out || public._fmt_pad(mi, least(run, 2));
      WHEN 's' THEN out := out || public._fmt_pad(s, least(run, 2));
      WHEN 'f', 'F' THEN
        IF run > 7 THEN RETURN NULL; END IF;
        frac := left(lpad(ms::text, 3, '0') || '0000', run);
        IF ch = 'F' THEN
          frac := rtrim(frac, '0');
          IF frac = '' AND right(out, 1) = '.' THEN out := left(out, -1); END IF;
        END IF;
        out := out || frac;
      WHEN 't' THEN
        IF pt THEN RETURN NULL; END IF;
        out := out || CASE WHEN run = 1 THEN CASE WHEN h < 12 THEN 'A' ELSE 'P' END ELSE CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END END;
      WHEN 'g', 'K', 'z' THEN
        RETURN NULL;
      WHEN '''', '"' THEN
        close := strpos(substr(pattern, i + 1), ch);
        IF close = 0 THEN RETURN NULL; END IF;
        out := out || substr(pattern, i + 1, close - 1);
        i := i + close + 1;
        CONTINUE;
      WHEN '\' THEN
        IF i < n THEN out := out || substr(pattern, i + 1, 1); END IF;
        i := i + 2;
        CONTINUE;
      WHEN '%' THEN
        i := i + 1;
        CONTINUE;
      ELSE
        out := out || repeat(ch, run);   -- separators and other letters are written as they are
    END CASE;
    i := i + run;
  END LOOP;
  RETURN out;
END
$$;

CREATE OR REPLACE FUNCTION public._fmt_group(s text, sep text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT string_agg(CASE WHEN k > 1 AND (length(s) - k + 1) % 3 = 0 THEN sep ELSE '' END || substr(s, k, 1), '' ORDER BY k)
  FROM generate_series(1, length(s)) k
$$;

-- Standard N, F, C, P, D, G (with an optional precision) and custom formats made of 0, #, ',', '.',
-- '%' and literal text. NULL when the format does not apply.
CREATE OR REPLACE FUNCTION public._fmt_number(v numeric, is_int boolean, fmt text, pt boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  f text COLLATE "C" := fmt;
  dec text COLLATE "C" := CASE WHEN pt THEN ',' ELSE '.' END;
  grp text COLLATE "C" := CASE WHEN pt THEN '.' ELSE ',' END;
  m text[] COLLATE "C";
  k text COLLATE "C";
  prec int;
  has_prec boolean;
  value numeric;
  r text COLLATE "C";
  int_part text COLLATE "C";
  frac text COLLATE "C";
  body text COLLATE "C";
  negative boolean;
  prefix text COLLATE "C" := '';
  suffix text COLLATE "C" := '';
  int_pat text COLLATE "C" := '';
  frac_pat text COLLATE "C" := '';
  lit text COLLATE "C";
  ch text COLLATE "C";
  in_number boolean := false;
  after_number boolean := false;
  seen_dot boolean := false;
  percent boolean := false;
  grouping boolean;
  n int := length(f);
  i int := 1;
  close int;
  first_zero int;
  min_int int;
  max_dec int;
  min_dec int;
  e int;
BEGIN
  m := regexp_match(f, '^([NnFfCcPpDdGg])(\d{0,2})$');
  IF m IS NOT NULL THEN
    k := upper(m[1]);
    has_prec := m[2] <> '';
    prec := CASE WHEN has_prec THEN m[2]::int ELSE 2 END;
    IF k = 'D' THEN
      IF NOT is_int THEN RETURN NULL; END IF;   -- .NET refuses: the server gives NULL
      r := abs(v)::text;
      RETURN CASE WHEN v < 0 THEN '-' ELSE '' END || CASE WHEN length(r) >= CASE WHEN has_prec THEN prec ELSE 1 END THEN r ELSE lpad(r, prec, '0') END;
    END IF;
    IF k = 'G' THEN
      IF is_int THEN RETURN v::text; END IF;
      IF v = 0 THEN RETURN '0'; END IF;
      e := floor(log(abs(v)));
      r := round(v, greatest(CASE WHEN has_prec AND prec > 0 THEN prec ELSE 15 END - 1 - e, 0))::text;
      IF strpos(r, '.') > 0 THEN r := rtrim(rtrim(r, '0'), '.'); END IF;
      RETURN replace(r, '.', dec);
    END IF;
    value := CASE WHEN k = 'P' THEN v * 100 ELSE v END;
    r := round(abs(value), prec)::text;
    negative := value < 0 AND r ~ '[1-9]';
    int_part := split_part(r, '.', 1);
    frac := split_part(r, '.', 2);
    IF k <> 'F' THEN int_part := public._fmt_group(int_part, grp); END IF;
    body := int_part || CASE WHEN frac = '' THEN '' ELSE dec || frac END;
    IF k = 'C' THEN
      IF pt THEN RETURN CASE WHEN negative THEN '-R$ ' ELSE 'R$ ' END || body; END IF;
      RETURN CASE WHEN negative THEN '($' || body || ')' ELSE '$' || body END;
    ELSIF k = 'P' THEN
      RETURN CASE WHEN negative THEN '-' ELSE '' END || body || CASE WHEN pt THEN '%' ELSE ' %' END;
    END IF;
    RETURN CASE WHEN negative THEN '-' ELSE '' END || body;
  END IF;
  -- custom
  WHILE i <= n LOOP
    ch := substr(f, i, 1);
    IF ch IN ('0', '#') OR (in_number AND NOT after_number AND ch IN (',', '.')) THEN
      IF after_number THEN RETURN NULL; END IF;
      in_number := true;
      IF ch = '.' THEN
        IF seen_dot THEN RETURN NULL; END IF;
        seen_dot := true;
      ELSIF seen_dot THEN
        frac_pat := frac_pat || ch;
      ELSE
        int_pat := int_pat || ch;
      END IF;
      i := i + 1;
      CONTINUE;
    END IF;
    IF ch = '.' AND NOT in_number AND i < n AND substr(f, i + 1, 1) IN ('0', '#') THEN
      in_number := true;
      seen_dot := true;
      i := i + 1;
      CONTINUE;
    END IF;
    IF ch IN (';', 'E', 'e', '‰') THEN RETURN NULL; END IF;
    IF ch IN ('''', '"') THEN
      close := strpos(substr(f, i + 1), ch);
      IF close = 0 THEN RETURN NULL; END IF;
      lit := substr(f, i + 1, close - 1);
      i := i + close;
    ELSIF ch = '\' THEN
      lit := substr(f, i + 1, 1);
      i := i + 1;
    ELSE
      IF ch = '%' THEN percent := true; END IF;
      lit := ch;
    END IF;
    IF in_number THEN after_number := true; suffix := suffix || lit; ELSE prefix := prefix || lit; END IF;
    i := i + 1;
  END LOOP;
  IF NOT in_number OR right(int_pat, 1) = ',' THEN RETURN NULL; END IF;
  grouping := strpos(int_pat, ',') > 0;
  int_pat := replace(int_pat, ',', '');
  frac_pat := replace(frac_pat, ',', '');
  first_zero := strpos(int_pat, '0');
  min_int := CASE WHEN first_zero = 0 THEN 0 ELSE length(int_pat) - first_zero + 1 END;
  max_dec := length(frac_pat);
  min_dec := length(frac_pat) - strpos(reverse(frac_pat), '0') + 1;
  IF strpos(frac_pat, '0') = 0 THEN min_dec := 0; END IF;
  value := CASE WHEN percent THEN v * 100 ELSE v END;
  r := round(abs(value), max_dec)::text;
  negative := value < 0 AND r ~ '[1-9]';
  int_part := split_part(r, '.', 1);
  frac := split_part(r, '.', 2);
  WHILE length(frac) > min_dec AND right(frac, 1) = '0' LOOP frac := left(frac, -1); END LOOP;
  IF int_part = '0' AND min_int = 0 THEN int_part := ''; END IF;
  IF length(int_part) < min_int THEN int_part := lpad(int_part, min_int, '0'); END IF;
  IF grouping AND int_part <> '' THEN int_part := public._fmt_group(int_part, grp); END IF;
  RETURN CASE WHEN negative THEN '-' ELSE '' END || prefix || int_part || CASE WHEN frac = '' THEN '' ELSE dec || frac END || suffix;
END
$$;

-- What a format text applies to: N(umber), D(ate), E(ither) or U(nsupported).
CREATE OR REPLACE FUNCTION public._fmt_kind(fmt text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  f text COLLATE "C" := fmt;
BEGIN
  IF f ~ '^[NnCcPp]$|^[NnFfCcPpDdGg]\d{1,2}$' THEN RETURN 'N'; END IF;
  IF f ~ '^[DdGgFf]$' THEN RETURN 'E'; END IF;
  IF f ~ '^[tTmMyYs]$' THEN RETURN 'D'; END IF;
  IF length(f) = 1 OR f ~ '^[EeXxRr]\d{0,2}$' THEN RETURN 'U'; END IF;
  IF split_part(split_part(f, '''', 1), '"', 1) ~ '[0#]' THEN
    RETURN CASE WHEN public._fmt_number(1, false, f, true) IS NULL THEN 'U' ELSE 'N' END;
  END IF;
  IF f !~ '[dMyHhmsfF]' THEN RETURN 'U'; END IF;
  RETURN CASE WHEN coalesce(public._fmt_date('2000-01-01 13:00', f, true), public._fmt_date('2000-01-01 13:00', f, false)) IS NULL THEN 'U' ELSE 'D' END;
END
$$;

-- kind: i(nteger), f(raction), t(ext), d(ate); v is the value as text.
CREATE OR REPLACE FUNCTION public._format_v(kind text, v text, fmt text, culture text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  c text COLLATE "C" := lower(btrim(coalesce(culture, '') COLLATE "C"));
  pt boolean;
  fk text COLLATE "C";
  out text COLLATE "C";
  d timestamp;
BEGIN
  IF v IS NULL OR fmt IS NULL THEN RETURN NULL; END IF;
  IF c IN ('', 'pt-br') THEN pt := true;
  ELSIF c = 'en-us' THEN pt := false;
  ELSE RAISE EXCEPTION 'FORMAT: a cultura ''%'' não é suportada pelo banco embutido (use pt-BR ou en-US).', culture;
  END IF;
  fk := public._fmt_kind(fmt);
  -- a bound value reaches the server as text: a number written as text is formatted as the number
  IF kind = 't' AND btrim(v COLLATE "C") ~ '^[+-]?(\d+\.?\d*|\.\d+)$' THEN
    kind := CASE WHEN strpos(v COLLATE "C", '.') = 0 THEN 'i' ELSE 'f' END;
    v := btrim(v);
  END IF;
  IF kind IN ('t', 'd') THEN
    d := public._parse_dt(v);
    IF d IS NULL THEN
      RAISE EXCEPTION 'FORMAT: o valor ''%'' não é uma data nem um número.', v;
    END IF;
    out := CASE WHEN fk <> 'N' THEN public._fmt_date(d, fmt, pt) END;
  ELSE
    out := CASE WHEN fk <> 'D' THEN public._fmt_number(v::numeric, kind = 'i', fmt, pt) END;
  END IF;
  IF out IS NULL AND fk = 'U' THEN
    RAISE EXCEPTION 'FORMAT: o formato ''%'' não é suportado pelo banco embutido.', fmt;
  END IF;
  RETURN out;
END
$$;

CREATE OR REPLACE FUNCTION public._format(v text, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('t', v, fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v timestamp, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('d', public._dt_text(v), fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v smallint, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('i', v::text, fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v integer, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('i', v::text, fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v bigint, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('i', v::text, fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v numeric, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v(CASE WHEN scale(v) = 0 THEN 'i' ELSE 'f' END, v::text, fmt, culture)
$$;
CREATE OR REPLACE FUNCTION public._format(v double precision, fmt text, culture text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT public._format_v('f', v::numeric::text, fmt, culture)
$$;

-- _CONVERT gives text; the translation reads it back as the converted type.
CREATE OR REPLACE FUNCTION public._as_int(v text) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::bigint $$;
CREATE OR REPLACE FUNCTION public._as_bit(v text) RETURNS smallint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::smallint $$;
CREATE OR REPLACE FUNCTION public._as_numeric(v text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::numeric $$;
CREATE OR REPLACE FUNCTION public._as_float(v text) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::double precision $$;
CREATE OR REPLACE FUNCTION public._as_datetime(v text) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::timestamp $$;

-- Each argument of CONCAT as text, a date-time as the embedded engine keeps it.
CREATE OR REPLACE FUNCTION public._txt(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION public._txt(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public._dt_text(v) $$;
CREATE OR REPLACE FUNCTION public._txt(v anyelement) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v::text $$;
)sql");
}
}
