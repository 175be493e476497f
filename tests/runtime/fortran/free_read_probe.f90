! Helpers of the free-format reader's reference program: the test writes a
! program that, case by case, takes a record from the data file, reads it with
! a list-directed READ into the case's items and prints the outcome with these
! routines, in a form the test builds the same way from its own reader.
module free_read_probe
  implicit none
  integer, parameter :: data_unit = 10
contains

  ! Opens the data file: one record per line, "<length> <bytes in hex>".
  subroutine open_records(path)
    character(len=*), intent(in) :: path
    open(data_unit, file=path, status='old', action='read')
  end subroutine

  subroutine next_record(rec)
    character(len=:), allocatable, intent(inout) :: rec
    character(len=8192) :: line
    integer :: n, i, b, blank
    read(data_unit, '(A)') line
    blank = index(line, ' ')
    read(line(1:blank - 1), *) n
    if (allocated(rec)) deallocate(rec)
    allocate(character(len=n) :: rec)
    do i = 1, n
      read(line(blank + 2*i - 1:blank + 2*i), '(Z2)') b
      rec(i:i) = achar(b)
    end do
  end subroutine

  ! OK, EOF (end of data) or BAD (any other error).
  subroutine put_status(ios)
    integer, intent(in) :: ios
    if (ios == 0) then
      write(*, '(A)', advance='no') 'OK'
    else if (ios < 0) then
      write(*, '(A)', advance='no') 'EOF'
    else
      write(*, '(A)', advance='no') 'BAD'
    end if
  end subroutine

  subroutine put_i4(v)
    integer(4), intent(in) :: v
    write(*, '(1X,I0)', advance='no') v
  end subroutine

  subroutine put_i8(v)
    integer(8), intent(in) :: v
    write(*, '(1X,I0)', advance='no') v
  end subroutine

  ! Reals as the hexadecimal of their bits: exact, and signs of zero show.
  subroutine put_r8(v)
    real(8), intent(in) :: v
    write(*, '(1X,Z16.16)', advance='no') transfer(v, 0_8)
  end subroutine

  subroutine put_r4(v)
    real(4), intent(in) :: v
    write(*, '(1X,Z8.8)', advance='no') transfer(v, 0_4)
  end subroutine

  subroutine put_l(v)
    logical, intent(in) :: v
    write(*, '(1X,L1)', advance='no') v
  end subroutine

  ! Texts as the hexadecimal of their bytes, blanks included.
  subroutine put_a(v)
    character(len=*), intent(in) :: v
    integer :: i
    write(*, '(A)', advance='no') ' ['
    do i = 1, len(v)
      write(*, '(Z2.2)', advance='no') iachar(v(i:i))
    end do
    write(*, '(A)', advance='no') ']'
  end subroutine

  subroutine end_case()
    write(*, '(A)') ''
  end subroutine
end module
